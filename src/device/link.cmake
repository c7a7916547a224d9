target_sources(vandrel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TextLink.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialPorts.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialPorts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialLink.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineFramer.h
  ${CMAKE_CURRENT_LIST_DIR}/LineFramer.cpp
)
