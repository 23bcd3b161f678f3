# The command-line tool's end-to-end tests run the built tool: build it first.
if(TARGET tarnwick)
  add_dependencies(tarnwick_tests tarnwick)
endif()
