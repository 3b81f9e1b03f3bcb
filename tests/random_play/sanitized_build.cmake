# Configures (once) and builds the sanitized tree: the random-play driver, the rules' tests and
# the close-state program, in Debug with AddressSanitizer and UndefinedBehaviorSanitizer.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DGENERATOR=... -P sanitized_build.cmake
if(NOT EXISTS ${BUILD_DIR}/CMakeCache.txt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR}
            -DCMAKE_BUILD_TYPE=Debug
            "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
            -DKELMORA_BENCHMARKS=OFF -DKELMORA_SANITIZED_TESTS=OFF
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${BUILD_DIR}/CMakeCache.txt)  # configure afresh next time
    message(FATAL_ERROR "configuring the sanitized tree failed")
  endif()
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --parallel ${cores} --target random_play game_tests close_states kelmora
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the sanitized tree failed")
endif()
