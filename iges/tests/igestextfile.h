// IGES files written out as text by the tests, entity by entity, for what the writers at hand do
// not make: a trim loop given across the seam of a closed surface, subfigures and their
// instances, a trim that cannot be made. Each entity gives its type, form, status and parameters; the file gets its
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

// The file of the entities, in their order: entity k (from 0) has the directory number 2k + 1;
// the global section gives the resolution (the smallest distance the file tells apart).
inline std::string File(const std::vector<Entity>& entities, double resolution = 1e-7)
{
    std::string out = Line("Written by the tests.", 'S', 1);
    const std::string global = "1H,,1H;,4Htest,8Htest.igs,4Htest,4Htest,32,308,15,308,15,4Htest,1.,2,2HMM,1,0.01,"
                               "15H20260101.120000," +
                               Number(resolution) + ",100.,4Htest,4Htest,11,0,15H20260101.120000;";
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

// A file of a subfigure used twice: the definition (entity 308, used as a definition) holds
// the sides and a diagonal of the square [0, side]^2 as straight lines, each marked independent
// as many writers mark them; its two instances (entity 408) place it at the origin and, twice
// the size, at (offset, 0, 0). Each curve is to come in once per instance.
inline std::string SubfigureUsedTwice(double side, double offset)
{
    const double corners[5][3] = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}, {0, 0, 0}};
    std::vector<Entity> entities;
    for (int i = 0; i < 4; ++i) // 0..3
        entities.push_back(Straight(corners[i], corners[i + 1], "00000000"));
    entities.push_back(Straight(corners[0], corners[2], "00000000")); // 4
    Entity definition{308, 0, "00000201", {"0", Hollerith("SQUARE"), "5"}};
    for (std::size_t i = 0; i < 5; ++i)
        definition.parameters.push_back(Integer(De(i)));
    entities.push_back(definition); // 5
    entities.push_back(Entity{408, 0, "00000000", {Integer(De(5)), "0.", "0.", "0.", "1."}});
    entities.push_back(Entity{408, 0, "00000000", {Integer(De(5)), Number(offset), "0.", "0.", "2."}});
    return File(entities);
}

// The strip [0, length] x [0, width] of z = 0 lifted in its middle by up to the height, as an
// independent cubic B-spline surface (entity 128) on n x n poles, parameters over [0, n - 3]^2.
inline Entity BumpedStrip(int n, double length, double width, double height)
{
    const double pi = 3.14159265358979323846;
    Entity e{128, 0, "00000000", {}};
    for (long v : {long(n - 1), long(n - 1), 3L, 3L, 0L, 0L, 1L, 0L, 0L})
        e.parameters.push_back(Integer(v));
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < n + 4; ++k)
            e.parameters.push_back(Number(k <= 3 ? 0 : k >= n ? n - 3 : k - 3));
    for (int i = 0; i < n * n; ++i)
        e.parameters.push_back("1.");
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = double(i) / (n - 1), y = double(j) / (n - 1);
            e.parameters.push_back(Number(length * x));
            e.parameters.push_back(Number(width * y));
            e.parameters.push_back(Number(height * std::sin(pi * x) * std::sin(pi * y)));
        }
    for (double b : {0.0, double(n - 3), 0.0, double(n - 3)})
        e.parameters.push_back(Number(b));
    return e;
}

// A closed cubic B-spline (entity 126) through control points round the circle of the radius
// about c, n of them, in the plane z = 0: one long curve of n - 3 spans.
inline Entity RoundSpline(double cx, double cy, double radius, int n, const std::string& status)
{
    const double pi = 3.14159265358979323846;
    Entity e{126, 0, status, {Integer(n - 1), "3", "1", "1", "1", "0"}};
    for (int k = 0; k < n + 4; ++k)
        e.parameters.push_back(Number(k < 4 ? 0 : k >= n ? n - 3 : k - 3));
    for (int i = 0; i < n; ++i)
        e.parameters.push_back("1.");
    for (int i = 0; i < n; ++i) {
        const double a = 2 * pi * (i % (n - 1)) / (n - 1);
        e.parameters.push_back(Number(cx + radius * std::cos(a)));
        e.parameters.push_back(Number(cy + radius * std::sin(a)));
        e.parameters.push_back("0.");
    }
    e.parameters.push_back("0.");
    e.parameters.push_back(Number(n - 3));
    for (const char* normal : {"0.", "0.", "1."})
        e.parameters.push_back(normal);
    return e;
}

// The plane [0, width] x [0, height] at z = 0 as a bilinear B-spline surface (entity 128), its
// parameters over [0, 1]^2.
inline Entity PlaneSurface(double width, double height)
{
    Entity plane{128, 0, "00010000", {"1", "1", "1", "1", "0", "0", "1", "0", "0"}};
    for (double k : {0, 0, 1, 1, 0, 0, 1, 1, /* weights */ 1, 1, 1, 1})
        plane.parameters.push_back(Number(k));
    for (double p : {0.0, 0.0, 0.0, width, 0.0, 0.0, 0.0, height, 0.0, width, height, 0.0})
        plane.parameters.push_back(Number(p));
    for (double b : {0, 1, 0, 1})
        plane.parameters.push_back(Number(b));
    return plane;
}

// A file of the plane above trimmed by one loop, given in parameters only: `loop` (its
// entities, the last the loop itself) follows the surface.
inline std::string TrimmedPlane(double width, double height, const std::vector<Entity>& loop)
{
    std::vector<Entity> entities{PlaneSurface(width, height)};
    entities.insert(entities.end(), loop.begin(), loop.end());
    const std::size_t last = entities.size() - 1;
    entities.push_back(Entity{142, 0, "00010000", {"1", Integer(De(0)), Integer(De(last)), "0", "1"}});
    entities.push_back(Entity{144, 0, "00000000", {Integer(De(0)), "1", "0", Integer(De(last + 1))}});
    return File(entities);
}

// A file of one trimmed plane (parameters over [0, 1]^2) whose only loop, given in parameters,
// lies beside the plane's domain, over [1.5, 1.8]^2: no face can be made of it.
inline std::string TrimmedPlaneThatFails(double width, double height)
{
    const double corners[5][3] = {{1.5, 1.5, 0}, {1.8, 1.5, 0}, {1.8, 1.8, 0}, {1.5, 1.8, 0}, {1.5, 1.5, 0}};
    std::vector<Entity> loop;
    for (int i = 0; i < 4; ++i)
        loop.push_back(Straight(corners[i], corners[i + 1], "00010500"));
    Entity composite{102, 0, "00010500", {"4"}};
    for (std::size_t i = 1; i <= 4; ++i)
        composite.parameters.push_back(Integer(De(i)));
    loop.push_back(composite);
    return TrimmedPlane(width, height, loop);
}

} // namespace igestext
