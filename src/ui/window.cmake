target_sources(vandrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AnchorLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/AnchorLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/ConsoleView.cpp ${CMAKE_CURRENT_LIST_DIR}/ConsoleView.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowLayout.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/QtFileChooser.cpp ${CMAKE_CURRENT_LIST_DIR}/QtFileChooser.h
)
