# A library of its own: moc for a target reruns when its own directory's lists change, so
# headers added here are seen by trees that were configured before.
add_library(vandrel_widgets STATIC
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsContext.cpp ${CMAKE_CURRENT_LIST_DIR}/GraphicsContext.h
  ${CMAKE_CURRENT_LIST_DIR}/JewelClass.cpp ${CMAKE_CURRENT_LIST_DIR}/JewelClass.h
  ${CMAKE_CURRENT_LIST_DIR}/MainMenuBar.cpp ${CMAKE_CURRENT_LIST_DIR}/MainMenuBar.h
  ${CMAKE_CURRENT_LIST_DIR}/MenuHandlers.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuHandlers.h
  ${CMAKE_CURRENT_LIST_DIR}/SpeedsChart.cpp ${CMAKE_CURRENT_LIST_DIR}/SpeedsChart.h
  ${CMAKE_CURRENT_LIST_DIR}/SpeedsListbox.cpp ${CMAKE_CURRENT_LIST_DIR}/SpeedsListbox.h
  ${CMAKE_CURRENT_LIST_DIR}/Toolbar1.cpp ${CMAKE_CURRENT_LIST_DIR}/Toolbar1.h
)
target_link_libraries(vandrel_widgets PUBLIC vandrel_core Qt6::Widgets Qt6::PrintSupport QCustomPlotQt6::QCustomPlotQt6)
target_link_libraries(vandrel_ui PUBLIC vandrel_widgets)

# The toolbar pictures, drawn at build time and put beside the program.
add_executable(vandrel_make_icons ${CMAKE_CURRENT_LIST_DIR}/icons/MakeToolbarIcons.cpp)
target_link_libraries(vandrel_make_icons PRIVATE Qt6::Gui)
set(vandrel_icon_dir ${CMAKE_BINARY_DIR}/src/app)
set(vandrel_icons ${vandrel_icon_dir}/console.png ${vandrel_icon_dir}/graph.png ${vandrel_icon_dir}/wifi.png)
add_custom_command(OUTPUT ${vandrel_icons}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:vandrel_make_icons> ${vandrel_icon_dir}
  DEPENDS vandrel_make_icons
  COMMENT "Drawing the toolbar pictures")
add_custom_target(vandrel_toolbar_icons ALL DEPENDS ${vandrel_icons})
# Whatever links the widgets finds the pictures beside it.
add_dependencies(vandrel_widgets vandrel_toolbar_icons)
