# What makes a Windows program of an executable target: no console window
# (but for expand.exe, a console program run without a window), the version
# information and the application manifest.
enable_language(RC)

set(RENOVEX_WINDOWS_TEMPLATES ${CMAKE_CURRENT_LIST_DIR}/windows)

function(renovex_windows_program target)
  get_target_property(program ${target} OUTPUT_NAME)
  if(NOT program)
    set(program ${target})
  endif()
  set(gui ON)
  set(RC_FILE_VERSION_NUMBERS "1,2,0,1")
  set(RC_FILE_VERSION_TEXT "1.02.0001")
  set(RC_COMPANY "Norvel")
  set(RC_ORIGINAL_NAME "${program}.exe")
  set(RC_INTERNAL_NAME "${program}")
  if(target STREQUAL "Renovex")
    set(RC_DESCRIPTION "Instala o Lumitape 1.2.1  e atualiza os bancos de dados.")
    set(RC_COMMENTS "${RC_DESCRIPTION}")
    set(RC_PRODUCT "Atualiza do Lumitape 1.2.1")
    # It writes under Program Files and into the local-machine registry.
    set(MANIFEST_EXECUTION_LEVEL "requireAdministrator")
  elseif(target STREQUAL "Desfaz")
    # The resource texts are Windows-1252: these keep to ASCII.
    set(RC_DESCRIPTION "Restaura o Lumitape anterior e os bancos de dados guardados pela 1.2.1.")
    set(RC_COMMENTS "${RC_DESCRIPTION}")
    set(RC_PRODUCT "Desfaz do Lumitape 1.2.1")
    # It puts files back under Program Files and the local-machine registry as they were.
    set(MANIFEST_EXECUTION_LEVEL "requireAdministrator")
  elseif(target STREQUAL "LumitapeTemp")
    set(RC_DESCRIPTION "LumitapeTemp")
    set(RC_COMMENTS "")
    set(RC_PRODUCT "LumitapeTemp")
    # It only shows a message: no reason to ask for elevation.
    set(MANIFEST_EXECUTION_LEVEL "asInvoker")
  elseif(target STREQUAL "renovex_expand")
    set(RC_DESCRIPTION "Expande um arquivo comprimido (SZDD) do pacote de atualizacao do Lumitape.")
    set(RC_COMMENTS "${RC_DESCRIPTION}")
    set(RC_PRODUCT "Atualiza do Lumitape 1.2.1")
    # Runs with the rights of the updater that starts it; a manifest of its
    # own also keeps Windows from redirecting its writes into a VirtualStore.
    set(MANIFEST_EXECUTION_LEVEL "asInvoker")
    # Started without a window; from a prompt it writes its failure there.
    set(gui OFF)
  else()
    message(FATAL_ERROR "renovex_windows_program: no version information for ${target}")
  endif()
  set(MANIFEST_NAME "Norvel.${program}")
  # The shipped programs are 32-bit; the 64-bit build that runs under 64-bit
  # Wine names its own processor, as Windows requires of a program's manifest.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(MANIFEST_ARCHITECTURE "amd64")
  else()
    set(MANIFEST_ARCHITECTURE "x86")
  endif()

  set(out ${CMAKE_CURRENT_BINARY_DIR}/${program}-resources)
  set(MANIFEST_PATH ${out}/${program}.manifest)
  configure_file(${RENOVEX_WINDOWS_TEMPLATES}/program.manifest.in ${MANIFEST_PATH} @ONLY)
  configure_file(${RENOVEX_WINDOWS_TEMPLATES}/program.rc.in ${out}/${program}.rc @ONLY)
  set_source_files_properties(${out}/${program}.rc PROPERTIES OBJECT_DEPENDS ${MANIFEST_PATH})
  target_sources(${target} PRIVATE ${out}/${program}.rc)
  # Linked into the program itself, ahead of the system's import libraries.
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/win32/program/tick_count_import.cpp)
  # The subsystem chosen above; the C runtime enters through main in both.
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ${gui})
endfunction()
