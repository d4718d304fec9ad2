# Key protection through the Secret Service.
target_sources(dokvara_linux PRIVATE ${CMAKE_CURRENT_LIST_DIR}/secret_koruyucu.cpp)

# The protector's test needs a Secret Service: it runs inside a private D-Bus
# session with a throw-away keyring (scripts/anahtarlikta), never against the
# user's own. Registered like dokvara_test, with the label "anahtarlik".
add_executable(secret_koruyucu_test ${CMAKE_CURRENT_LIST_DIR}/secret_koruyucu_test.cpp)
dokvara_kod(secret_koruyucu_test)
target_link_libraries(secret_koruyucu_test PRIVATE dokvara_linux dokvara_cekirdek
                      GTest::gmock GTest::gtest_main Threads::Threads)
add_test(NAME secret_koruyucu_test
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/anahtarlikta $<TARGET_FILE:secret_koruyucu_test>
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(secret_koruyucu_test PROPERTIES LABELS "anahtarlik" TIMEOUT 120)
