# The window's handlers of the run and the screens they switch to.
target_sources(kvarel_ui PRIVATE
  intro.cpp
  results.cpp
  countdown.cpp
  controller.cpp
  password_setting.cpp
)
target_link_libraries(kvarel_ui PUBLIC kvarel_run_core)
