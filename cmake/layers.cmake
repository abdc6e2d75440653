# One static library per layer. A layer's headers are reached only through a
# folder of links of its own (build/layers/NAME), on the include path of the
# layer and of those that link it; layers link PRIVATE what they use, along
# the arrows of the README's drawing. So an include against the arrows finds
# no header and fails to build, and what a layer uses stays its own business.

# bipit_include_root(ROOT ITEM...): links every header of each ITEM (a folder
# of the source tree, its subfolders left out, or one header) into ROOT at
# its own path.
function(bipit_include_root root)
  file(REMOVE_RECURSE ${root})
  foreach(item ${ARGN})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${item})
      file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${item}/*.h)
    else()
      set(headers ${item})
    endif()
    foreach(h ${headers})
      get_filename_component(dir ${root}/${h} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${h} ${root}/${h} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# bipit_layer(NAME FOLDERS folder... [USES target...]): the library NAME of
# the .cpp files of the FOLDERS (header-only when there are none), whose
# headers its users see, using the targets in USES.
function(bipit_layer name)
  cmake_parse_arguments(L "" "" "FOLDERS;USES" ${ARGN})
  set(sources "")
  foreach(f ${L_FOLDERS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${f}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  bipit_include_root(${root} ${L_FOLDERS})
  # For bipit_layer_probe.
  set_property(GLOBAL PROPERTY BIPIT_LAYER_${name} ${root} ${L_USES})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PRIVATE ${L_USES})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${L_USES})
  endif()
endfunction()

# bipit_layer_probe(TARGET LAYER SOURCE): an object library, built only when
# asked for, that compiles SOURCE as a file of LAYER would be compiled: with
# the layer's own headers and those of what it uses, and nothing else.
function(bipit_layer_probe target layer source)
  get_property(what GLOBAL PROPERTY BIPIT_LAYER_${layer})
  list(POP_FRONT what root)
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${source})
  target_include_directories(${target} PRIVATE ${root})
  target_link_libraries(${target} PRIVATE ${what})
endfunction()
