target_sources(vandrel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CommandMessage.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandMessage.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandManager.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandManager.h
  ${CMAKE_CURRENT_LIST_DIR}/Enumerations.h
)
