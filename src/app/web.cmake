# The browser build's programs: the page (petek-web, written as www/petek.js and petek.wasm
# beside index.html and the packed assets) and petek-sim for node, which runs the golden
# scenarios on the real file system.

if(TARGET petek-sim)
  # Compiled at start-up from the file beside it: node's own fetch cannot read a file path.
  target_link_options(petek-sim PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
    -sWASM_ASYNC_COMPILATION=0 -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0)
endif()

if(NOT PETEK_BUILD_SDL)
  return()
endif()

set(petek_www ${CMAKE_BINARY_DIR}/www)
set(petek_page_src ${CMAKE_SOURCE_DIR}/src/platform/web/page)
file(MAKE_DIRECTORY ${petek_www})

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/web_library_funcs.json
  "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_executable(petek-web web_main.cpp)
target_link_libraries(petek-web PRIVATE petek_app petek_sdl petek_web)
petek_warnings(petek-web)
set_target_properties(petek-web PROPERTIES OUTPUT_NAME petek SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${petek_www})
set_property(TARGET petek-web APPEND PROPERTY LINK_DEPENDS ${petek_page_src}/pre.js)
target_link_options(petek-web PRIVATE
  -sENVIRONMENT=web
  # The saved game's folder lives in IndexedDB; the assets come packed beside the page
  # (petek.data, loaded by petek.data.js), so the module keeps a full file system.
  -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[\"FS_createPath\",\"FS_createDataFile\",\"addRunDependency\",\"removeRunDependency\",\"ccall\"]"
  # HTTP through the browser's requests, nothing cached in IndexedDB.
  -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0
  # SDL's audio resumes the page's AudioContext on the first touch or click (the names start
  # with '$', which the shell would eat: they go through a file).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_BINARY_DIR}/web_library_funcs.json
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  --pre-js ${petek_page_src}/pre.js)

# The page, its script and the packed assets (fonts included), remade on every build: the
# packing takes a moment and an edited puzzle text never runs stale.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(file_packager ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
add_custom_target(petek_web_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${petek_page_src}/index.html ${petek_www}/
  COMMAND ${Python3_EXECUTABLE} ${file_packager} ${petek_www}/petek.data
          --preload ${CMAKE_BINARY_DIR}/assets@/assets --js-output=${petek_www}/petek.data.js
          --no-node
  COMMENT "Packing the assets for the page into ${petek_www}" VERBATIM)
add_dependencies(petek_web_page petek_assets)

# The dictionaries of the real-word line, packed apart (about 11 MB): the page fetches them
# after its first frame, so that they never hold up the start.
set(petek_dicts)
set(petek_dict_files)
foreach(lang tr_TR en_US de_DE)
  foreach(ext aff dic)
    set(f ${PETEK_DICTIONARY_DIR}/${lang}.${ext})
    if(EXISTS ${f})
      list(APPEND petek_dicts --preload ${f}@/dict/${lang}.${ext})
      list(APPEND petek_dict_files ${f})
    endif()
  endforeach()
endforeach()
if(petek_dicts)
  add_custom_command(OUTPUT ${petek_www}/petek-words.data ${petek_www}/petek-words.data.js
    COMMAND ${Python3_EXECUTABLE} ${file_packager} ${petek_www}/petek-words.data ${petek_dicts}
            --js-output=${petek_www}/petek-words.data.js --no-node
    DEPENDS ${petek_dict_files}
    COMMENT "Packing the dictionaries for the page" VERBATIM)
  add_custom_target(petek_web_words ALL DEPENDS ${petek_www}/petek-words.data)
  add_dependencies(petek-web petek_web_words)
else()
  message(WARNING "No hunspell dictionaries in ${PETEK_DICTIONARY_DIR}: the page's real-word "
                  "line stays off")
endif()
add_dependencies(petek-web petek_web_page)
