// bipit-synth OUTDIR: renders every library sound into OUTDIR/NAME.wav and
// writes OUTDIR/SoundData.cpp, which builds those files into the program.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "assets/Sounds.h"
#include "tools/synth/Synth.h"

namespace {

bool writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::fprintf(stderr, "bipit-synth: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string arg = argc == 2 ? argv[1] : "";
  if (arg == "--help" || arg == "-h") {
    std::printf(
        "usage: bipit-synth OUTDIR\n"
        "Renders every library sound into OUTDIR/NAME.wav and writes OUTDIR/SoundData.cpp.\n");
    return 0;
  }
  // An option is never taken for a folder to write into.
  if (argc != 2 || arg.empty() || arg[0] == '-') {
    std::fprintf(stderr, "usage: bipit-synth OUTDIR\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(dir);
  if (dir.string().find_first_of("\"\\\n") != std::string::npos) {
    std::fprintf(stderr, "bipit-synth: the output folder's name cannot go into an .incbin: %s\n",
                 dir.c_str());
    return 1;
  }

  std::ostringstream blobs, table;
  for (const assets::SoundInfo& s : assets::kSoundCatalogue) {
    const std::vector<unsigned char> wave =
        synth::waveFile(synth::renderSound(s.linkage, s.seconds, s.loudnessDb), synth::kRate);
    if (wave.size() <= 44) {
      std::fprintf(stderr, "bipit-synth: no recipe for %s\n", s.linkage);
      return 1;
    }
    const std::filesystem::path file = dir / (std::string(s.linkage) + ".wav");
    if (!writeFile(file, wave.data(), wave.size())) return 1;
    const std::string sym = std::string("bipit_wave_") + s.linkage;
    blobs << "    \".globl " << sym << "\\n.hidden " << sym << "\\n.balign 16\\n"
          << sym << ":\\n\"\n"
          << "    \".incbin \\\"" << file.string() << "\\\"\\n\"\n"
          << "    \".globl " << sym << "_end\\n.hidden " << sym << "_end\\n"
          << sym << "_end:\\n\"\n";
    table << "extern \"C\" const unsigned char " << sym << "[], " << sym << "_end[];\n";
  }

  std::ostringstream src;
  src << "// Made by bipit-synth at build time; do not edit.\n"
      << "#include \"assets/SoundData.h\"\n\n"
      << "__asm__(\n    \".section .rodata\\n\"\n"
      << blobs.str() << "    \".previous\\n\");\n\n"
      << table.str() << "\nnamespace assets {\n\n"
      << "std::span<const EmbeddedSound> embeddedSounds() {\n"
      << "  static const EmbeddedSound kSounds[] = {\n";
  for (const assets::SoundInfo& s : assets::kSoundCatalogue)
    src << "      {\"" << s.linkage << "\", bipit_wave_" << s.linkage << ", bipit_wave_" << s.linkage
        << "_end},\n";
  src << "  };\n  return kSounds;\n}\n\n}  // namespace assets\n";
  const std::string text = src.str();
  return writeFile(dir / "SoundData.cpp", text.data(), text.size()) ? 0 : 1;
}
