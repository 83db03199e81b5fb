// The program's sound resources ("SndLaunch", "SndBravo", ...).
//
// Each sound is a WAV file of the installation tree, <root>/SOUNDS/<name>.wav (the folder and
// the file matched without regard to case). It is played through the desktop's audio output
// when the program was built with Qt Multimedia and an output device exists; otherwise nothing
// is heard and the request answers false. Callers check the profile's sound switch (section
// SOUND, key SOUND) themselves, as each command decides.
#pragma once

#include <string>

// Starts the named sound, stopping the one that plays. `async` returns at once; otherwise the
// call returns when the sound has ended (at most 30 s). False when the name is not a plain name
// (letters, digits, '_' and '-'), the file is missing, or nothing can play it.
bool PlayProgramSound(const char* name, bool async);
// Stops the sound that plays; nothing when none does.
void StopProgramSound();
// The sound's file, or an empty text when the name is not a plain name or no file exists.
std::string GetProgramSoundPath(const char* name);

// Chooses the toolkit's media back end before the program first plays a sound or a clip: the one
// the user names in QT_MEDIA_BACKEND, else the FFmpeg one, which needs no further plug-in packages
// (the GStreamer one fails, and may crash, when the player's GStreamer elements are missing).
void ChooseMediaBackend();

// For tests: while a hook is installed, every request goes to it instead of the audio output:
// (name, async) for a play, whose answer is returned, and (nullptr, false) for a stop. A null
// hook returns to the audio output.
using ProgramSoundHook = bool (*)(const char* name, bool async);
void SetProgramSoundHook(ProgramSoundHook hook);
