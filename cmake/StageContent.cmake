# Copies the demo content folder into the staged game folder. Files the program writes and then
# owns (the settings, the saved scene configuration, the scene-parameter file) are copied only
# while the staged copy has none, so that a rebuild keeps what a run wrote; everything else the
# program writes (snapshots, temp/, mat/, screenshots) is not in the source folder and stays.
# Usage: cmake -DSOURCE=<Content> -DDEST=<Stage/App/VR/Content> -P StageContent.cmake
set(PROGRAM_OWNED Config/vr_setting.data webdata/config.json cli.ini)
file(GLOB_RECURSE CONTENT_FILES RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(relative ${CONTENT_FILES})
  set(target "${DEST}/${relative}")
  list(FIND PROGRAM_OWNED "${relative}" owned)
  if(owned GREATER -1 AND EXISTS "${target}")
    continue()
  endif()
  get_filename_component(folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${SOURCE}/${relative}" "${target}" ONLY_IF_DIFFERENT)
endforeach()
