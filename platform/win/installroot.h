// The installation root and the system's Windows-style file names.
//
// The root is the parent of the folder that holds the running executable (build*/root for a
// build, since programs land in root/bin). Names such as "CONFIG\DRAFTA.INI" are relative to it.
// On disk, names are matched without regard to case when the exact spelling is absent, because
// the stored names (ini keys, machine files, documents) were written for a case-insensitive
// file system.
#pragma once
#include <string>
#include <string_view>

namespace qv {

// Root used when the executable's folder cannot be found: the usual place of an add-on
// package on Linux, standing for the system's fixed "C:\TARVEL".
inline constexpr const char kFallbackRoot[] = "/opt/quilvar";

// Full path of the running executable (from /proc/self/exe); empty when unknown.
std::string ExecutablePath();

// The installation root, without a trailing separator.
std::string InstallRoot();

// Replaces the root (tests, whose binaries live outside the tree); an empty path returns to
// the root found from the executable.
void SetInstallRoot(const std::string& root);

// A Windows-style name as the system writes it, made a native path:
//  - backslashes become slashes, a drive prefix ("C:") is dropped;
//  - a relative name lies under the installation root;
//  - each existing folder along the path and the last name are matched without regard to
//    ASCII case when the exact spelling is absent (the first match in name order); parts that
//    do not exist at all are kept as written, so the result also names files still to create.
std::string NativePath(std::string_view name);

// NativePath of a name relative to the root ("CONFIG\DRAFTA.INI").
inline std::string ResolveInstallPath(std::string_view relativeName) { return NativePath(relativeName); }

// Case matching of an already native path (see NativePath).
std::string MatchCase(const std::string& path);

// The user's own data folder: $XDG_DATA_HOME/quilvar, else $HOME/.local/share/quilvar; empty when
// neither names an absolute folder. What the user makes (machines, fonts) goes there when the
// installation cannot be written, in folders named as the installation's ("CONFIG", "FONTS/KXF").
std::string UserDataFolder();
// The user's counterpart of an installation folder or file named relative to the root
// ("CONFIG\CUTRA.INI"), with slashes; empty without a user data folder.
std::string UserCopyPath(std::string_view relativeName);
// True when the installation's folder (relative to the root, "CONFIG") takes new files: this
// user may write in it (or, while it is missing, in the folder above it that exists). An
// installation shared by its users, or on a read-only disk, does not.
bool InstallFolderWritable(std::string_view relativeFolder);
// True when files can be made in `folder` (an absolute native path), as above.
bool FolderWritable(const std::string& folder);
// The user's copy of an installation file when there is one (it is read first), else the
// installation's file (NativePath).
std::string UserCopyOrInstalled(std::string_view relativeName);
// An installation file the user's work changes (a profile): the user's copy when there is one
// (read first); else the installation's file while its folder takes new files; else the user's
// copy, made from the installation's file at this first use (when there is none yet, the place
// where the user's file goes). The installation's file when no user data folder is known.
std::string UserWritableFile(std::string_view relativeName);
// Makes `folder` and the folders above it that are missing; false when it cannot.
bool MakeFolderPath(const std::string& folder);

}  // namespace qv
