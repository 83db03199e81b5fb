// IGES files written out as text by the tests, entity by entity, for what the writers at hand do
// not make: a trim loop given across the seam of a closed surface, subfigures and their
// instances. Each entity gives its type, form, status and parameters; the file gets its
// directory, parameter and terminate sections numbered as the format wants them.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace igestext {

struct Entity {
    int type = 0;
    int form = 0;
    // Blank, subordinate, entity use and hierarchy flags, two digits each.
    std::string status = "00000000";
    // The parameters after the type, already as text (a number, or a string as nnH...).
    std::vector<std::string> parameters;
};

inline std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    std::string s(text);
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".";
    return s;
}

inline std::string Integer(long value) { return std::to_string(value); }

inline std::string Hollerith(const std::string& text) { return std::to_string(text.size()) + "H" + text; }

// A line of 72 columns, its section letter and its number.
inline std::string Line(const std::string& data, char section, int number)
{
    char tail[10];
    std::snprintf(tail, sizeof tail, "%c%07d", section, number);
    std::string line = data;
    line.resize(72, ' ');
    return line + tail + "\n";
}

inline std::string Field(long value)
{
    char text[12];
    std::snprintf(text, sizeof text, "%8ld", value);
    return text;
}

// The file of the entities, in their order: entity k (from 0) has the directory number 2k + 1.
inline std::string File(const std::vector<Entity>& entities)
{
    std::string out = Line("Written by the tests.", 'S', 1);
    const std::string global = "1H,,1H;,4Htest,8Htest.igs,4Htest,4Htest,32,308,15,308,15,4Htest,1.,2,2HMM,1,0.01,"
                               "15H20260101.120000,1E-07,100.,4Htest,4Htest,11,0,15H20260101.120000;";
    int g = 0;
    for (std::size_t at = 0; at < global.size(); at += 72)
        out += Line(global.substr(at, 72), 'G', ++g);
    std::vector<std::vector<std::string>> lines(entities.size());
    for (std::size_t k = 0; k < entities.size(); ++k) {
        std::string current = Integer(entities[k].type);
        const std::vector<std::string>& ps = entities[k].parameters;
        for (std::size_t i = 0; i <= ps.size(); ++i) {
            const std::string next = i < ps.size() ? ps[i] : std::string();
            const char end = i < ps.size() ? ',' : ';';
            if (i < ps.size() && current.size() + 1 + next.size() + 1 > 64) {
                lines[k].push_back(current + ",");
                current = next;
            } else if (i < ps.size()) {
                current += "," + next;
            }
            if (i == ps.size())
                lines[k].push_back(current + end);
        }
    }
    int d = 0, p = 0;
    std::string parameters;
    for (std::size_t k = 0; k < entities.size(); ++k) {
        const Entity& e = entities[k];
        const int de = int(2 * k + 1);
        out += Line(Field(e.type) + Field(p + 1) + Field(0) + Field(0) + Field(0) + Field(0) + Field(0) + Field(0) +
                        e.status,
                    'D', ++d);
        out += Line(Field(e.type) + Field(0) + Field(0) + Field(long(lines[k].size())) + Field(e.form), 'D', ++d);
        for (const std::string& l : lines[k]) {
            std::string data = l;
            data.resize(64, ' ');
            char pointer[12];
            std::snprintf(pointer, sizeof pointer, " %7d", de);
            parameters += Line(data + pointer, 'P', ++p);
        }
    }
    out += parameters;
    char counts[80];
    std::snprintf(counts, sizeof counts, "S%7dG%7dD%7dP%7d", 1, g, d, p);
    return out + Line(counts, 'T', 1);
}

// The directory number of entity k (from 0) of File.
inline int De(std::size_t k) { return int(2 * k + 1); }

// A straight line from a to b (x, y, z each); status as given.
inline Entity Straight(const double a[3], const double b[3], const std::string& status)
{
    Entity e{110, 0, status, {}};
    for (int i = 0; i < 3; ++i)
        e.parameters.push_back(Number(a[i]));
    for (int i = 0; i < 3; ++i)
        e.parameters.push_back(Number(b[i]));
    return e;
}

// The side of the cylinder of the radius about the z axis from z = 0 to the height, as a
// rational B-spline surface closed in u over [0, 2 pi] (four quarter arcs, u turning from the
// x axis towards y), linear in v over [0, height].
inline Entity CylinderSurface(double radius, double height)
{
    const double pi = 3.14159265358979323846, w = std::sqrt(0.5);
    const double corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    Entity e{128, 0, "00010000", {}};
    for (long v : {8L, 1L, 2L, 1L, 1L, 0L, 0L, 0L, 0L})
        e.parameters.push_back(Integer(v));
    for (double k : {0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0, 1.5, 1.5, 2.0, 2.0, 2.0})
        e.parameters.push_back(Number(k * pi));
    for (double k : {0.0, 0.0, 1.0, 1.0})
        e.parameters.push_back(Number(k * height));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i)
            e.parameters.push_back(Number(i % 2 ? w : 1.0));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i) {
            e.parameters.push_back(Number(radius * corners[i][0]));
            e.parameters.push_back(Number(radius * corners[i][1]));
            e.parameters.push_back(Number(j * height));
        }
    for (double b : {0.0, 2 * pi, 0.0, height})
        e.parameters.push_back(Number(b));
    return e;
}

// A file of one trimmed surface: the cylinder above, bounded by the rectangle [u0, u1] x
// [v0, v1] of its parameters given as four straight lines in parameter space only. With u0
// below 0 the loop runs across the surface's seam.
inline std::string TrimmedCylinder(double radius, double height, double u0, double u1, double v0, double v1)
{
    const double corners[5][3] = {{u0, v0, 0}, {u1, v0, 0}, {u1, v1, 0}, {u0, v1, 0}, {u0, v0, 0}};
    std::vector<Entity> entities;
    entities.push_back(CylinderSurface(radius, height)); // 0
    for (int i = 0; i < 4; ++i)                         // 1..4
        entities.push_back(Straight(corners[i], corners[i + 1], "00010500"));
    Entity loop{102, 0, "00010500", {"4"}};
    for (std::size_t i = 1; i <= 4; ++i)
        loop.parameters.push_back(Integer(De(i)));
    entities.push_back(loop); // 5
    // Made as a projection, the parameter curve to be used, no model-space curve.
    entities.push_back(Entity{142, 0, "00010000", {"1", Integer(De(0)), Integer(De(5)), "0", "1"}}); // 6
    entities.push_back(Entity{144, 0, "00000000", {Integer(De(0)), "1", "0", Integer(De(6))}});      // 7
    return File(entities);
}

// The area of that face: the parameter u of the surface's quarter arcs is not the angle, so the
// angle at u within the arc [k pi / 2, (k + 1) pi / 2] comes from the rational arc's formula.
inline double TrimmedCylinderArea(double radius, double u0, double u1, double v0, double v1)
{
    const double pi = 3.14159265358979323846, w = std::sqrt(0.5);
    const auto angle = [&](double u) {
        const double quarter = std::floor(u / (pi / 2));
        const double t = u / (pi / 2) - quarter; // 0..1 along the quarter
        const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * w, b2 = t * t;
        const double x = (b0 * 1 + b1 * 1 + b2 * 0) / (b0 + b1 + b2), y = (b0 * 0 + b1 * 1 + b2 * 1) / (b0 + b1 + b2);
        return quarter * pi / 2 + std::atan2(y, x);
    };
    return radius * (angle(u1) - angle(u0)) * (v1 - v0);
}

} // namespace igestext
