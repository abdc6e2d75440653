# The game's recordings: our own synthesiser (tools/synth) renders them at
# build time, and the WAV files are assembled straight into the assets layer.

set(BIPIT_SOUND_DIR ${CMAKE_BINARY_DIR}/generated/sounds)
add_custom_command(
  OUTPUT ${BIPIT_SOUND_DIR}/SoundData.cpp
  COMMAND bipit-synth ${BIPIT_SOUND_DIR}
  DEPENDS bipit-synth
  COMMENT "Rendering the game's sounds"
  VERBATIM)
target_sources(bipit_assets PRIVATE ${BIPIT_SOUND_DIR}/SoundData.cpp)
