target_sources(vandrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/App.cpp ${CMAKE_CURRENT_LIST_DIR}/App.h
  ${CMAKE_CURRENT_LIST_DIR}/ScreenArea.h
  ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.cpp ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.h
)
