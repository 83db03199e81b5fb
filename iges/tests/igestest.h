// Helpers shared by the IGES tests: a logger whose lines can be read back, and private files.
#pragma once

#include "Iges/HwIges.h"

#include <fstream>
#include <sstream>
#include <string>

namespace igestest {

// The log as text, without its first "Started logging messages" line.
struct CapturedLog
{
    std::ostringstream stream;
    HwMessageLogger logger{stream};
    std::string Text() const
    {
        std::string s = stream.str();
        return s.substr(s.find('\n') + 1);
    }
};

inline std::string PrivatePath(const std::string& name)
{
    return std::string(QV_TEST_ROOT) + "/" + name;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Fixture(const std::string& name)
{
    return ReadFile(std::string(QV_TEST_DATA) + "/" + name);
}

// One 80-column line: text in columns 1-72, the section letter, the sequence number.
inline std::string Line(const std::string& text, char section, unsigned number)
{
    std::string s = text;
    s.resize(72, ' ');
    std::string n = std::to_string(number);
    return s + section + std::string(7 - n.size(), ' ') + n + "\n";
}

inline std::string PLine(const std::string& text, unsigned de, unsigned number)
{
    std::string s = text;
    s.resize(64, ' ');
    std::string d = std::to_string(de);
    return Line(s + std::string(8 - d.size(), ' ') + d, 'P', number);
}

inline long ReadText(const std::string& name, const std::string& bytes, HwIgesFile& file, CapturedLog& log,
                     HwIgesFileReaderProgressTracker* tracker = nullptr)
{
    std::string path = PrivatePath(name);
    WriteFile(path, bytes);
    HwStdString p(path.c_str());
    HwIgesFileReader reader(file, p, log.logger, tracker);
    return reader.Read();
}

} // namespace igestest
