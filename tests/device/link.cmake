vandrel_test(tst_seriallink SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_seriallink.cpp LIBS vandrel_core vandrel_fakedevice)
vandrel_test(tst_lineframer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_lineframer.cpp LIBS vandrel_core)
vandrel_test(tst_linkcontroller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_linkcontroller.cpp LIBS vandrel_core vandrel_fakedevice)
vandrel_test(tst_comboboxpopupmenu SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_comboboxpopupmenu.cpp LIBS vandrel_ui vandrel_fakedevice)
