target_sources(vandrel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TextLink.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialPorts.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialPorts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utf8StreamDecoder.h
  ${CMAKE_CURRENT_LIST_DIR}/Utf8StreamDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialLink.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineFramer.h
  ${CMAKE_CURRENT_LIST_DIR}/LineFramer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortPreference.h
  ${CMAKE_CURRENT_LIST_DIR}/PortPreference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DevicesPopup.h
  ${CMAKE_CURRENT_LIST_DIR}/DevicesPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinkController.h
  ${CMAKE_CURRENT_LIST_DIR}/LinkController.cpp
)
# The chooser's rows on a combo box.
target_sources(vandrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ComboBoxPopupMenu.h
  ${CMAKE_CURRENT_LIST_DIR}/ComboBoxPopupMenu.cpp
)
