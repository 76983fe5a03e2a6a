# The keys are build settings; these development values serve builds and tests. A release for
# players is configured with its own values (-DGAME_RESOURCE_KEY=... and so on).
set(GAME_RESOURCE_KEY "dev-resource-key-0123456789abcde" CACHE STRING "32-character key signing the shipped resources")
set(GAME_LOCAL_SAVE_KEY "dev-local-save-key-0123456789abc" CACHE STRING "32-character key signing saved records")
set(GAME_CLOUD_SAVE_KEY "dev-cloud-save-key-0123456789abc" CACHE STRING "32-character key signing the cloud save")
foreach(key GAME_RESOURCE_KEY GAME_LOCAL_SAVE_KEY GAME_CLOUD_SAVE_KEY)
  string(LENGTH "${${key}}" len)
  string(FIND "${${key}}" "\"" quote)
  string(FIND "${${key}}" "\\" backslash)
  if(NOT len EQUAL 32 OR NOT "${${key}}" MATCHES "^[ -~]+$" OR NOT quote EQUAL -1 OR NOT backslash EQUAL -1)
    message(FATAL_ERROR "${key} must be 32 printable ASCII characters without quotes or backslashes")
  endif()
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/services/BuildKeys.h.in" "${CMAKE_BINARY_DIR}/generated/services/BuildKeys.h" @ONLY)
