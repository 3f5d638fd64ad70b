# The controls, the application object and the real dialogs, on Qt Widgets.
add_library(kvarel_platform STATIC
  accessibility.cpp
  application.cpp
  buttons.cpp
  control.cpp
  dialogs_qt.cpp
  edit.cpp
  fonts.cpp
  form.cpp
  idle_scheduler.cpp
  image.cpp
  label.cpp
  label_layout.cpp
  label_widget.cpp
  panel.cpp
  radio.cpp
)
target_include_directories(kvarel_platform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kvarel_platform
  PUBLIC kvarel_platform_core
  PRIVATE kvarel_pictures Qt6::Widgets Qt6::Svg
)
