vandrel_test(tst_mainmenubar SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainmenubar.cpp LIBS vandrel_ui)
