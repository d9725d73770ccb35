# One language's guide page: its Markdown files in name order, as one HTML page. The pages are our
# own, so their anchors and the character set line pass through as written (--unsafe).
file(GLOB sources "${SOURCE_DIR}/*.md")
list(SORT sources)
get_filename_component(folder "${PAGE}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND "${CMARK}" --unsafe ${sources} OUTPUT_FILE "${PAGE}.new" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${PAGE}.new")
  message(FATAL_ERROR "cmark failed on ${SOURCE_DIR}: ${rc}")
endif()
file(RENAME "${PAGE}.new" "${PAGE}")
