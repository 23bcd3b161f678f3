# Files compiled into the program as byte strings (see cmake/embed.cmake).
tarnwick_embed(tarnwick_resources ${CMAKE_SOURCE_DIR}/resources/default_template.zip DefaultTemplateArchive)
