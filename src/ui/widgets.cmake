target_sources(vandrel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainMenuBar.cpp ${CMAKE_CURRENT_LIST_DIR}/MainMenuBar.h
  ${CMAKE_CURRENT_LIST_DIR}/MenuHandlers.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuHandlers.h
)
# A tree configured before this list existed has a moc run that knows none of these headers.
set_property(TARGET vandrel_ui APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${CMAKE_CURRENT_LIST_FILE})
