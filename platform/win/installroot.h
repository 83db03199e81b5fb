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

}  // namespace qv
