# The game's recordings: our own synthesiser renders them at build time, and
# the WAV files are assembled straight into bipitcore.

add_library(bipitsynth STATIC
  tools/synth/Dsp.cpp tools/synth/Instruments.cpp tools/synth/Synth.cpp tools/synth/Effects.cpp
  tools/synth/MenuMusic.cpp tools/synth/GameOverMusic.cpp tools/synth/PromotionMusic.cpp)
target_include_directories(bipitsynth PUBLIC ${CMAKE_SOURCE_DIR})
# Rendering a minute of music is slow unoptimised, and the tool runs in every build.
target_compile_options(bipitsynth PRIVATE -O2)

add_executable(bipit-synth tools/synth/main.cpp assets/SoundCatalogue.cpp)
target_compile_options(bipit-synth PRIVATE -O2)
target_link_libraries(bipit-synth PRIVATE bipitsynth)

set(BIPIT_SOUND_DIR ${CMAKE_BINARY_DIR}/generated/sounds)
add_custom_command(
  OUTPUT ${BIPIT_SOUND_DIR}/SoundData.cpp
  COMMAND bipit-synth ${BIPIT_SOUND_DIR}
  DEPENDS bipit-synth
  COMMENT "Rendering the game's sounds"
  VERBATIM)
target_sources(bipitcore PRIVATE ${BIPIT_SOUND_DIR}/SoundData.cpp)

# The tests render with the library itself to compare against what was built in.
if(TARGET bipit-tests)
  target_link_libraries(bipit-tests PRIVATE bipitsynth)
endif()
