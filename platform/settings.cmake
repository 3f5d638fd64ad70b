# The settings files, read through Qt.
target_sources(kvarel_platform PRIVATE settings.cpp)
