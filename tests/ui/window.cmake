vandrel_test(tst_anchorlayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_anchorlayout.cpp LIBS vandrel_ui)
vandrel_test(tst_window_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_window_console.cpp LIBS vandrel_ui)
vandrel_test(tst_window_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_window_layout.cpp LIBS vandrel_ui)
vandrel_test(tst_window_behaviour SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_window_behaviour.cpp LIBS vandrel_ui)
