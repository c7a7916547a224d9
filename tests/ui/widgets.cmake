vandrel_test(tst_mainmenubar SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainmenubar.cpp LIBS vandrel_ui)
vandrel_test(tst_toolbarjewel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_toolbarjewel.cpp LIBS vandrel_ui)
add_dependencies(tst_toolbarjewel vandrel_toolbar_icons)
vandrel_test(tst_speedschartlist SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_speedschartlist.cpp LIBS vandrel_ui)
