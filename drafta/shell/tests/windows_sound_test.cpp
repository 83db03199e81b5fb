// The program's sounds: the files the installation ships, and which names can reach a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/programsound.h"
#include "shelltestroot.h"
#include "win/installroot.h"

namespace {

// Builds the value low byte first, so the result does not depend on the machine's byte order. The
// cast through unsigned char prevents sign extension: a byte 0x80 would otherwise spread ones over
// the upper bits. The caller makes sure that at + 3 lies inside b.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

TEST(ProgramSound, TheInstallationShipsBothSoundsAsPlainWaveFiles) {
  const std::string previous = qv::InstallRoot();
  qv::SetInstallRoot(QV_TEST_ROOT);
  for (const char* name : {"SndLaunch", "SndBravo"}) {
    const std::string path = GetProgramSoundPath(name);
    ASSERT_FALSE(path.empty()) << name;
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixed offsets below reach byte 43, so a shorter file has to end the test here.
    ASSERT_GE(b.size(), 44u) << name;
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), b.size() - 8) << name;
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(b[20], 1) << "PCM";
    EXPECT_EQ(b.substr(36, 4), "data");
    // The samples start right after the 44 header bytes and run to the end of the file, with no
    // further chunk behind them.
    EXPECT_EQ(Le32(b, 40), b.size() - 44) << name;
    // Short: a launch sound, not a tune.
    EXPECT_LT(b.size(), 64u * 1024u) << name;
  }
  qv::SetInstallRoot(previous);
}

TEST(ProgramSound, OnlyPlainNamesOfExistingFilesAreFound) {
  ShellTestRoot root;
  root.write("sounds/sndlaunch.WAV", "RIFF");
  // A real file outside the sounds folder, so the two parent-path names below would have something
  // to reach.
  root.write("CONFIG/secret.wav", "RIFF");
  // The folder and the file are matched without regard to case.
  EXPECT_EQ(GetProgramSoundPath("SndLaunch"), root.file("sounds/sndlaunch.WAV"));
  // SndBravo is well formed but absent from this root; SndLaunch.wav fails because a name carries
  // no extension.
  const char* refused[] = {nullptr, "", "SndBravo", "../CONFIG/secret", "..\\CONFIG\\secret", "/etc/passwd",
                           "Snd Launch", "SndLaunch.wav"};
  for (const char* name : refused) {
    EXPECT_EQ(GetProgramSoundPath(name), "") << (name ? name : "(null)");
    EXPECT_FALSE(PlayProgramSound(name, true)) << (name ? name : "(null)");
  }
  StopProgramSound();  // nothing plays: nothing happens
}

}  // namespace
