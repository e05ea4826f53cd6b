# Third-party libraries, found once for every folder.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS richtext media html xml core base)
add_library(velloro_wx INTERFACE)
target_include_directories(velloro_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(velloro_wx INTERFACE ${wxWidgets_DEFINITIONS})
separate_arguments(_wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(velloro_wx INTERFACE ${_wx_cxx_flags})
target_link_libraries(velloro_wx INTERFACE ${wxWidgets_LIBRARIES})

find_package(Boost 1.74 REQUIRED COMPONENTS regex)
find_package(Poco REQUIRED COMPONENTS Foundation)
find_package(X11 REQUIRED)
pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET jansson)
pkg_check_modules(LIBVLC REQUIRED IMPORTED_TARGET libvlc)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-audio-1.0)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

# Libraries every folder may use; one set of flags for all, so that the precompiled header fits every target.
add_library(velloro_common INTERFACE)
target_link_libraries(velloro_common INTERFACE velloro_wx Boost::regex Poco::Foundation Threads::Threads PkgConfig::GTK3)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
