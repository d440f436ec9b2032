# Each folder is one library; its sources are the .cpp files it holds, so a
# new file needs no edit of a shared list.
function(renovex_sources out_var dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
