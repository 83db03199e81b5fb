// The binary toolpath file (.KXV): format, file library and the arc helpers the measurement uses.
//
// Every geometry that enters the computation engine and every toolpath that leaves it is such a
// file. Lengths are millimetres (the drawing's metres times 1000), header angles are degrees.
// This file library depends on nothing but the C library: the machining output framework
// compiles it in on its own.
//
// Layout: a 324-byte base header, a 72-byte extension when bit 0 of the flags is set, then
// records (one type byte and a payload of doubles) up to the end of the file. Little-endian,
// packed; the header is converted field by field, never dumped as a struct.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#define KXV_BASE_SIZE 324
#define KXV_EXT_SIZE 72
#define KXV_HEADER_SIZE 396
#define KXV_TITLE_SIZE 256
#define KXV_RECORD_MAX 49  // type byte + six doubles, the largest record

// Record types.
#define KXV_START 0
#define KXV_LINE 1
#define KXV_ARC_CW 2
#define KXV_ARC_CCW 3
#define KXV_OPEN_START 10
#define KXV_VALUE 48
#define KXV_POINT_TAG 100  // a point followed by a 4-byte integer
#define KXV_VERTICAL 254
#define KXV_END 255

// Header of a toolpath file, base and extension, as the library holds it in memory.
struct T_stKxvHeader {
  // Base header (324 bytes on disk).
  uint16_t flags;       // bit 0: the extension follows
  int32_t dataOffset;   // 324 or 396, refreshed on every header write
  char signature[4];    // "0112", no terminator
  char title[KXV_TITLE_SIZE];
  double scale;         // always 1.0
  double xmin, xmax, ymin, ymax, zmin, zmax;
  int16_t reserved;
  // Extension (72 bytes): tool part.
  int16_t toolIndex;
  double toolRadius;
  double halfAngle;     // degrees
  double tipWidth;
  double tipRadius;
  // Extension: machining part.
  int16_t mode;         // 2 default, 3 toolpath writer, 1 angle meaningful
  double depth;
  double radialAllowance;
  double secondValue;
  double angle;         // degrees
  int16_t trajectoryCount;
  int16_t machiningWord;
};

// One record: the type and up to six doubles (x, y, z, then the centre of an arc; the value of a
// type-48 record is v[0]); a type-100 record is a point and the integer `tag`.
struct T_stKxvRecord {
  unsigned char type;
  double v[6];
  int32_t tag;
};

struct T_stKxvFile;  // open-file handle, owned by whoever opened it, freed by kxv_close

// Record writes are gathered in a 64 KiB window per handle and reach the file when it is full,
// and before any other operation on the handle (read, seek outside the window, header save,
// truncation, data moves, close). A failed write may therefore surface after the record write
// that caused it: at kxv_flush, kxv_close or the next write, which all answer -1 from then on.
// Whoever writes a file that must be complete checks kxv_flush or kxv_close.

// Header bytes <-> header fields (little-endian, packed). `bytes` holds KXV_HEADER_SIZE bytes;
// the extension is converted as well whatever the flags say.
void kxv_header_to_bytes(const T_stKxvHeader* header, unsigned char* bytes);
void kxv_header_from_bytes(T_stKxvHeader* header, const unsigned char* bytes);
// Payload size of a record type, or -1 for an unknown type.
int kxv_payload_size(int type);

// File life cycle.
T_stKxvFile* kxv_create(const char* path);
T_stKxvFile* kxv_open(const char* path);
// The same for readers that never write (files may be read-only); writes then fail (at the
// latest when they are written out).
T_stKxvFile* kxv_open_readonly(const char* path);
// 0, or -1 when written bytes could not all reach the file (the handle is freed either way).
int kxv_close(T_stKxvFile* file);
int kxv_flush(T_stKxvFile* file);  // 0, or -1 as kxv_close
void kxv_reset_header(T_stKxvFile* file, int parts);
int kxv_read_header(int fd, T_stKxvHeader* header);
int kxv_save_header(T_stKxvFile* file);
T_stKxvFile* kxv_open_for_output(const char* path, int toolIndex, double toolRadius, double halfAngle,
                                 double tipWidth, double tipRadius, int modeFlags);

// The handle's parts.
T_stKxvHeader* kxv_header(T_stKxvFile* file);
const char* kxv_path(const T_stKxvFile* file);
int kxv_descriptor(T_stKxvFile* file);  // writes out the waiting bytes first
int kxv_record_count(const T_stKxvFile* file);

// Records and positioning.
int kxv_read_record(T_stKxvFile* file, T_stKxvRecord* record);
// Up to `max` records decoded where they lie in the read-ahead, as many kxv_read_record calls would
// give them (and leave the handle): each of a known type and wholly in the read-ahead, which this
// never refills. 0 when the next record is not there.
int kxv_read_records(T_stKxvFile* file, T_stKxvRecord* records, int max);
int kxv_write_record(T_stKxvFile* file, const T_stKxvRecord* record);
void kxv_unread_record(T_stKxvFile* file);
long kxv_seek(T_stKxvFile* file, long offset, int origin);
long kxv_tell(T_stKxvFile* file);
int kxv_truncate(T_stKxvFile* file);
int kxv_truncate_at(T_stKxvFile* file, long size);
int kxv_seek_data(T_stKxvFile* file);

// File and header utilities.
int kxv_exists(const char* path);
void kxv_remove(const char* path);
int kxv_probe(const char* path, T_stKxvHeader* header, int* hasRecord);
int kxv_is_plain_with_data(const char* path);
int kxv_is_extended_with_data(const char* path);
int kxv_set_title(const char* path, const char* text);
void kxv_append_title(T_stKxvFile* file, const char* text);
void kxv_prepend_title(T_stKxvFile* file, const char* text);
int kxv_set_tool_info(const char* path, int toolIndex, double radius, double halfAngle, double tipWidth,
                      double tipRadius);
int kxv_set_machining_info(const char* path, int mode, double radialAllowance, double secondValue, double angle,
                           int trajectoryCount, int machiningWord, double depth);
int kxv_set_box(const char* path, double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
int kxv_make_plain(T_stKxvFile* file);
int kxv_make_extended(T_stKxvFile* file);
int kxv_get_lengths(const char* path, double* cutting, double* rapid);

// Planar and arc helpers.
struct T_stKxArcInfo {
  double radius;
  double sweep;
  double startAngle;
  double endAngle;
  double length;
};

// Inline: element updates and the crossing tests run them for every element.
inline double kx_length3(double dx, double dy, double dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); }
inline double kx_length2(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
double kx_cross(double a, double b, double c, double d);
double kx_dot(double a, double b, double c, double d);
double kx_unit(double x0, double y0, double x1, double y1, double* ux, double* uy);
void kx_rotate_translate(double c, double s, double tx, double ty, double x, double y, double* ox, double* oy);
double kx_polar_angle(double dx, double dy);  // in [0, 2pi)
double kx_arc_angle(const double* from, const double* to, const double* centre);
int kx_arc_info(const double* start, const double* end, const double* centre, int clockwise, T_stKxArcInfo* info);
int kx_arc_info_fit(const double* start, const double* end, double* centre, int arcType, T_stKxArcInfo* info);
void kx_arc_centre_fit(const double* start, const double* end, double* centre, double radius);
void kx_arc_box(const double* start, const double* end, const double* centre, double radius, int arcType,
                double* box);
double kx_arc_steps(double radius, double sweep, double minChord, double maxChord, double tolerance, int* count);
