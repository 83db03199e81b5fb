// The file level of the IGES library: message logging, line reading and fixed fields, the
// in-memory file, its reader and writer, and the small entity services built on the file.
#pragma once

#include "Iges/HwFFD.h"

#include <cstdio>
#include <ctime>
#include <iosfwd>

// ---- Messages -------------------------------------------------------------------------------

enum HwMessageSeverityClass {
  HwMsgInfo = 0,
  HwMsgDetail = 1,
  HwMsgInfoStderr = 2,
  HwMsgInfo3 = 3,
  HwMsgWarning = 4,
  HwMsgError = 5,
  HwMsgReason = 6
};

enum HwMessageEntityType {
  HwEntityNone = 0,
  HwEntityPoint = 1,
  HwEntityCurve = 2,
  HwEntitySurface = 3,
  HwEntityTrimmedSurface = 4,
  HwEntityBRep = 5
};

class HwAbstractIdentifier {
 public:
  virtual ~HwAbstractIdentifier() = default;
  virtual HwStdString GetName() const;
};

class HwAbstractMessageLogger {
 public:
  virtual ~HwAbstractMessageLogger() = default;
  // A derived logger has to supply only the HwStdString form, which is pure; this one and both
  // SendWithReason forms have bodies in the base class.
  virtual long Send(HwMessageSeverityClass severity, const char* text);
  virtual long Send(HwMessageSeverityClass severity, const HwStdString& text) = 0;
  virtual long SendWithReason(HwMessageSeverityClass severity, const char* text, long reason);
  virtual long SendWithReason(HwMessageSeverityClass severity, const HwStdString& text, long reason);
  // Begin and end must be sent in pairs, innermost entity first to end.
  // HwMessageEntityIdentifierWrapper does this by scope.
  virtual void SendBeginEntity(HwMessageEntityType kind, const HwAbstractIdentifier& identifier) = 0;
  virtual long SendEntityCreated() = 0;
  virtual long SendEntityNotCreated(long reason) = 0;
  virtual void SendEndEntity() = 0;
  virtual HwStdString LookupReason(long status) const;
};

// Writes the messages to a log file, each line indented by the entities open around it.
class HwMessageLogger : public HwAbstractMessageLogger {
 public:
  explicit HwMessageLogger(const HwStdString& path);
  // Writes to a stream that the caller owns (tests, the client's own log).
  explicit HwMessageLogger(std::ostream& stream);
  ~HwMessageLogger() override;
  // The logger holds a raw stream pointer together with the flag that says who owns it, so a
  // memberwise copy would leave two loggers claiming one stream.
  HwMessageLogger(const HwMessageLogger&) = delete;
  HwMessageLogger& operator=(const HwMessageLogger&) = delete;

  using HwAbstractMessageLogger::Send;
  // Declaring any Send here hides every base overload of that name. The using declaration above
  // brings the const char* form back for callers that hold a HwMessageLogger.
  long Send(HwMessageSeverityClass severity, const HwStdString& text) override;
  void SendBeginEntity(HwMessageEntityType kind, const HwAbstractIdentifier& identifier) override;
  long SendEntityCreated() override;
  long SendEntityNotCreated(long reason) override;
  void SendEndEntity() override;

  unsigned Depth() const { return m_depth; }

 private:
  std::ostream* m_stream;
  bool m_ownsStream;
  unsigned m_depth = 0;
  // The kinds of the open entities, innermost last, so that a message after a nested entity
  // names its own entity's kind.
  HwStdVector<int> m_kinds;
};

// Keeps an entity open in the log for the length of a scope, so that an early return still closes
// it. It sends neither the created nor the not-created message: that stays with the code inside
// the scope, which must send it before the wrapper is destroyed. The logger must outlive the
// wrapper.
class HwMessageEntityIdentifierWrapper {
 public:
  HwMessageEntityIdentifierWrapper(HwAbstractMessageLogger& logger, HwMessageEntityType kind,
                                   const HwAbstractIdentifier& identifier)
      : m_logger(logger) {
    m_logger.SendBeginEntity(kind, identifier);
  }
  ~HwMessageEntityIdentifierWrapper() { m_logger.SendEndEntity(); }
  HwMessageEntityIdentifierWrapper(const HwMessageEntityIdentifierWrapper&) = delete;
  HwMessageEntityIdentifierWrapper& operator=(const HwMessageEntityIdentifierWrapper&) = delete;

 private:
  HwAbstractMessageLogger& m_logger;
};

// ---- Lines and fixed fields -----------------------------------------------------------------

// Reads the lines of an IGES file: at most 80 characters each, empty lines skipped, and files of
// 80-character records without line ends read record by record.
class HwTGLowLevelReader {
 public:
  explicit HwTGLowLevelReader(const HwStdString& path);
  ~HwTGLowLevelReader();
  HwTGLowLevelReader(const HwTGLowLevelReader&) = delete;
  HwTGLowLevelReader& operator=(const HwTGLowLevelReader&) = delete;

  long ReadLine(HwStdString& line);
  bool EndOfFile() const { return m_atEnd; }
  bool NoLineBreaks() const { return m_noLineBreaks; }

 private:
  FILE* m_file = nullptr;
  bool m_atEnd = false;
  bool m_noLineBreaks = false;
};

int FixedStringToInt(const char* text);
int FixedStringToInt(const HwStdString& text);
// The result is free to report failure because the number goes out through value. The forms that
// return the int have no such channel, so with them a 0 does not tell a field holding 0 from one
// that could not be read.
bool FixedStringToInt(const HwStdString& field, unsigned width, int& value);
HwStdString IntToFixedString(int value, unsigned width, bool zeroFill);
HwStdString PadString(const HwStdString& text, unsigned width);
HwStdString PadString(const char* text, unsigned width);
int FieldToInt(const HwStdString& line, unsigned position, unsigned length);

// ---- File model -----------------------------------------------------------------------------

enum HwIgesSectionNumber {
  HwIgesStart = 0,
  HwIgesGlobal = 1,
  HwIgesDirectory = 2,
  HwIgesParameter = 3,
  HwIgesTerminate = 4
};

class HwIgesGlobalSection {
 public:
  // Leaves empty strings and zeros in the fields. SetDefaults is a separate call that this
  // constructor does not make.
  HwIgesGlobalSection() = default;
  explicit HwIgesGlobalSection(const HwFreeFormattedData& data);

  long SetDefaults();
  // A tm counts years from 1900 and months from 0, so December 2024 comes in as tm_year 124 and
  // tm_mon 11.
  static HwStdString TimeToString(const tm& time);
  // The order of the values is the order of the fields below, and the data counts from 0: the
  // parameter delimiter is parameter 1 at index 0, the model scale parameter 13 at index 12.
  long CreateFFD(HwFreeFormattedData& data) const;
  long IsOkay() const;
  bool operator==(const HwIgesGlobalSection& other) const;

  // The global parameters in their order in the file (1 to 26).
  HwStdString m_parameterDelimiter;
  HwStdString m_recordDelimiter;
  HwStdString m_sendersProductId;
  HwStdString m_fileName;
  HwStdString m_nativeSystemId;
  HwStdString m_preprocessorVersion;
  // This and the next four describe the number formats of the sending system, the powers being
  // powers of ten. A system with 32-bit integers and IEEE floating point would give 32, 38, 6, 308
  // and 15.
  int m_integerBits = 0;
  int m_singleMaxPower = 0;
  int m_singleDigits = 0;
  int m_doubleMaxPower = 0;
  int m_doubleDigits = 0;
  HwStdString m_receiversProductId;
  double m_modelScale = 0.0;
  // In IGES 1 stands for inches and 2 for millimetres, while 3 means that the unit is the one
  // named in m_unitName.
  int m_unitFlag = 0;
  HwStdString m_unitName;
  // Divides m_maxLineWidth into steps: with 4 gradations and a maximum width of 1.0, an entity of
  // line weight 1 is 0.25 wide. The field starts at 0, so check it before dividing.
  int m_lineWeightGradations = 0;
  double m_maxLineWidth = 0.0;
  HwStdString m_fileDate;
  double m_minResolution = 0.0;
  double m_maxCoordinate = 0.0;
  HwStdString m_author;
  HwStdString m_organisation;
  int m_versionFlag = 0;
  int m_draftingStandard = 0;
  HwStdString m_modelDate;
  HwStdString m_applicationProtocol;
};

class HwIgesDirectoryEntry {
 public:
  HwIgesDirectoryEntry() = default;
  HwIgesDirectoryEntry(const HwStdString& first, const HwStdString& second);

  long CreateStrings(HwStdString& first, HwStdString& second) const;
  long IsOkay() const;
  bool operator==(const HwIgesDirectoryEntry& other) const;
  // Orders by entity type alone. Two entries of type 110 with different levels or labels are
  // neither less nor greater than each other, so this can group entries by type but cannot
  // identify one.
  bool operator<(const HwIgesDirectoryEntry& other) const { return m_entityType < other.m_entityType; }

  int m_entityType = 0;
  int m_parameterPointer = 0;
  int m_structure = 0;
  // In IGES a positive line font, level or color is a plain value, while a negative one is the
  // negated DE of an entity that defines it: -23 refers to the entity at DE 23.
  int m_lineFont = 0;
  int m_level = 0;
  int m_view = 0;
  int m_transform = 0;
  int m_labelDisplay = 0;
  // This and the next three share one eight-digit status field in the file, two digits each:
  // 01010500 reads as blank status 1, subordinate 1, entity use 5, hierarchy 0.
  int m_blankStatus = 0;
  int m_subordinate = 0;
  int m_entityUse = 0;
  int m_hierarchy = 0;
  // The entity type stands on both directory lines of an entity; this is the one of the second
  // line.
  int m_entityType2 = 0;
  int m_lineWeight = 0;
  int m_color = 0;
  int m_parameterLineCount = 0;
  int m_form = 0;
  HwStdString m_reserved1;
  HwStdString m_reserved2;
  HwStdString m_label;
  int m_subscript = 0;
};

class HwGTIgesIdentifier : public HwAbstractIdentifier {
 public:
  HwGTIgesIdentifier() = default;
  HwGTIgesIdentifier(unsigned de, const HwStdVector<unsigned>& owners) : m_de(de), m_owners(owners) {}
  HwGTIgesIdentifier(const HwGTIgesIdentifier& other) = default;
  HwGTIgesIdentifier& operator=(const HwGTIgesIdentifier& other) = default;

  unsigned GetDE() const { return m_de; }
  const HwStdVector<unsigned>& GetOwningDEs() const { return m_owners; }
  HwStdString GetName() const override;
  long IsOkay() const { return m_owners.IsOkay(); }

 private:
  unsigned m_de = 0;
  HwStdVector<unsigned> m_owners;
};

class HwIgesFile {
 public:
  using DirectoryMap = HwStdMap<unsigned, HwIgesDirectoryEntry>;
  using ParameterMap = HwStdMap<unsigned, HwFreeFormattedData>;

  long AddStartLine(const HwStdString& line);
  long SetGlobalData(const HwIgesGlobalSection& global);
  long SetDirectoryData(unsigned de, const HwStdString& first, const HwStdString& second);
  long SetDirectoryData(unsigned de, const HwIgesDirectoryEntry& entry);
  long SetParameterData(unsigned de, const HwFreeFormattedData& data);
  // Stores the values of data without copying them; data is left empty.
  long TakeParameterData(unsigned de, HwFreeFormattedData& data);
  long XeroxHeader(const HwIgesFile& other);

  bool DirectoryPresent(unsigned de) const { return m_directory.find(de) != m_directory.end(); }
  bool ParametersPresent(unsigned de) const { return m_parameters.find(de) != m_parameters.end(); }
  // The two maps are filled by separate calls under the same DE, so one half of an entity can be
  // there without the other.
  bool DataPresent(unsigned de) const { return DirectoryPresent(de) && ParametersPresent(de); }
  const HwIgesDirectoryEntry& GetDirectory(unsigned de) const { return m_directory[de]; }
  // Ask DirectoryPresent first. For an absent de, find returns the end of the map, which is no
  // entry to refer to. The writable GetParameters has the same precondition with
  // ParametersPresent.
  HwIgesDirectoryEntry& GetDirectory(unsigned de) { return m_directory.find(de)->second; }
  const HwFreeFormattedData& GetParameters(unsigned de) const { return m_parameters[de]; }
  HwFreeFormattedData& GetParameters(unsigned de) { return m_parameters.find(de)->second; }

  const HwStdVector<HwStdString>& GetStartLines() const { return m_startLines; }
  const HwIgesGlobalSection& GetGlobalSection() const { return m_global; }
  HwIgesGlobalSection& GetGlobalSection() { return m_global; }
  const DirectoryMap& GetDirectorySection() const { return m_directory; }
  const ParameterMap& GetParameterSection() const { return m_parameters; }
  // The range is a pair of raw pointers into the map's own storage. Fetch it again after adding or
  // removing entities instead of keeping it.
  const DirectoryMap::Pair* BeginDirectory() const { return m_directory.begin(); }
  const DirectoryMap::Pair* EndDirectory() const { return m_directory.end(); }
  const ParameterMap::Pair* BeginParameters() const { return m_parameters.begin(); }
  const ParameterMap::Pair* EndParameters() const { return m_parameters.end(); }

  // Includes directory entries that have no parameter data.
  unsigned CountDirectoryEntities() const { return m_directory.size(); }
  unsigned CountValidEntities() const;
  long RemoveStragglers();
  long Pad();
  long IsOkay() const;

  void Swap(HwIgesFile& other) noexcept;

 private:
  unsigned LastDE() const;

  HwStdVector<HwStdString> m_startLines;
  HwIgesGlobalSection m_global;
  DirectoryMap m_directory;
  ParameterMap m_parameters;
};

// ---- Reader ---------------------------------------------------------------------------------

class HwIgesFileReaderProgressTracker {
 public:
  // Every callback has a body that returns kHwOk, so a tracker overrides only the events it wants.
  virtual ~HwIgesFileReaderProgressTracker() = default;
  virtual long SectionFinished(HwIgesSectionNumber) { return kHwOk; }
  virtual long EntityDirectoryRead() { return kHwOk; }
  virtual long EntityCount(unsigned) { return kHwOk; }
  virtual long EntityParametersRead() { return kHwOk; }
};

// Reads a whole file into an HwIgesFile. The file is filled only when the read succeeds: a file
// that is cut short (2010 to 2013), or whose lines, numbering, counts or pointers are damaged
// (2014), is refused after its faults were logged, and the HwIgesFile is left as it was.
class HwIgesFileReader {
 public:
  HwIgesFileReader(HwIgesFile& file, const HwStdString& path, HwAbstractMessageLogger& logger,
                   HwIgesFileReaderProgressTracker* tracker);
  HwIgesFileReader(const HwIgesFileReader&) = delete;
  HwIgesFileReader& operator=(const HwIgesFileReader&) = delete;

  long Read();

 private:
  long ReadInternal();
  long ReadToStartSection();
  long ReadStartSection();
  long ReadGlobalSection();
  long ReadDirectorySection();
  long ReadParameterSection();
  long ReadParameterEntry();
  long ReadTerminateSection();
  // Must come before any values are parsed, since ParseIgesFFDString takes both characters as
  // arguments. They are the first two global parameters, written as strings of length 1: a section
  // that begins 1H,,1H;, names the comma and the semicolon.
  long FindDelimiters(const HwStdString& text);
  long Damaged(const char* message);
  long DamagedDE(const char* format, unsigned de);
  long SendDE(HwMessageSeverityClass severity, const char* format, unsigned de);
  bool EndsWithRecordDelimiter(const HwStdString& text) const;

  bool ValidateLine() const;
  long ReadNextValidLine(HwIgesSectionNumber section);
  // Index 72 is column 73, which holds the section letter S, G, D, P or T. The line must have at
  // least 73 characters, and the low-level reader can deliver shorter ones.
  char GetLineSection() const { return m_line[72]; }
  unsigned GetLineNumber() const;
  // Columns 1 to 72. In the parameter section the last eight of these hold the DE of the owning
  // entity, so only the first 64 are parameter text.
  HwStdString GetLineData() const { return HwStdString(m_line, 0, 72); }
  unsigned GetLineParameterDE() const;
  bool WeHadToSkip() const { return m_hadToSkip; }

  HwIgesFile& m_target;
  HwIgesFile m_file;
  // Held by reference, so the string passed to the constructor must live as long as the reader; a
  // temporary would be gone at the end of the statement that created it.
  const HwStdString& m_path;
  HwAbstractMessageLogger& m_logger;
  HwIgesFileReaderProgressTracker* m_tracker;
  HwTGLowLevelReader m_reader;
  // The GetLine helpers all look at this one line, so reading the next line changes their answers.
  // GetLineData returns a copy, which stays valid.
  HwStdString m_line;
  bool m_hadToSkip = false;
  bool m_damaged = false;
  // Entities whose parameter data holds a field that is no number: left out, said once, and not
  // counted again as entities without data.
  HwStdMap<unsigned, unsigned> m_leftOut;
  // The file ended right after a whole parameter entry: the terminate section is missing, but
  // every entity read is complete.
  bool m_endedAfterParameters = false;
  // The IGES defaults, which hold for a file whose global section leaves its first two parameters
  // empty.
  char m_parameterDelimiter = ',';
  char m_recordDelimiter = ';';
  // Has room for the start, global, directory and parameter sections, numbers 0 to 3.
  // HwIgesTerminate is 4 and would index past the end.
  unsigned m_lineCounts[4] = {0, 0, 0, 0};
};

// ---- Writer ---------------------------------------------------------------------------------

class HwIgesFileWriter {
 public:
  HwIgesFileWriter(HwIgesFile& file, std::ostream& stream, HwAbstractMessageLogger& logger);
  HwIgesFileWriter(const HwIgesFileWriter&) = default;
  ~HwIgesFileWriter() = default;

  // Call before Write: the delimiters become part of the parameter text, and their number of
  // characters counts towards where its lines break.
  long SetTerminators(char parameterDelimiter, char recordDelimiter);
  // 2001 when the stream fails (a full disk, a folder without write access).
  long Write();

 private:
  // The directory comes before the parameter section in the file, yet each entry states where its
  // parameter lines start and how many there are. So the parameters have to be laid out first: an
  // entity needing 3 lines after 6 lines already used gets pointer 7 and count 3.
  long PrepareToWrite();
  long WriteStartSection();
  long WriteGlobalSection();
  long WriteDirectorySection();
  long WriteParameterSection();
  long WriteTerminateSection();
  long WriteLine(const HwStdString& text, char section, unsigned number);
  long WriteLine(const char* text, char section, unsigned number);
  // A standard stream keeps its failure state until it is cleared, so a failed write still shows
  // after later ones.
  long StreamStatus() const;

  HwIgesFile& m_file;
  HwAbstractMessageLogger& m_logger;
  std::ostream& m_stream;
  char m_parameterDelimiter;
  char m_recordDelimiter;
  HwStdString m_parameterText;  // the parameter section, laid out before the directory
  // The terminate line states these four counts. An entity takes two directory lines, so five
  // entities make a directory count of 10.
  unsigned m_startCount = 0;
  unsigned m_globalCount = 0;
  unsigned m_directoryCount = 0;
  unsigned m_parameterCount = 0;
};

// ---- Entity helpers -------------------------------------------------------------------------

// Adds one entity to a file under the next free DE of a writing pass.
class HwIgesWritingAid {
 public:
  HwIgesWritingAid(HwIgesFile& file, const HwIgesDirectoryEntry& templateEntry, unsigned entityType, unsigned form,
                   unsigned subordinate, unsigned entityUse, unsigned& nextDE);
  HwIgesWritingAid(HwIgesFile& file, const HwIgesDirectoryEntry& templateEntry, unsigned entityType, unsigned form,
                   unsigned subordinate, unsigned entityUse, const HwStdString& label, unsigned subscript,
                   unsigned& nextDE);
  // Written out because m_assembler refers to m_data. A memberwise copy would keep the reference
  // to the source's data, and values added to the copy would land in the source.
  HwIgesWritingAid(const HwIgesWritingAid& other);

  long AddDefault() { return m_assembler.AddDefault(); }
  long AddInteger(int value) { return m_assembler.AddInteger(value); }
  long AddPointer(int value) { return m_assembler.AddPointer(value); }
  long AddLogical(bool value) { return m_assembler.AddLogical(value); }
  long AddReal(double value) { return m_assembler.AddReal(value); }
  long AddString(const HwStdString& value) { return m_assembler.AddString(value); }
  // Hands back the DE of the entity, which a parent needs for its AddPointer. Write the children
  // first, then the parent that points to them.
  long WriteData(unsigned& de);

  HwIgesDirectoryEntry& Entry() { return m_entry; }

 private:
  HwIgesFile& m_file;
  HwIgesDirectoryEntry m_entry;
  HwFreeFormattedData m_data;

 public:
  // Must stay below m_data: members are constructed in order of declaration and destroyed in
  // reverse, so the data exists for as long as the assembler that refers to it.
  HwFFDAssembler m_assembler;

 private:
  // The counter belongs to the caller and is shared by the aids of one pass, so it must outlive
  // them. A DE is the number of the first of two directory lines, which makes the sequence 1, 3,
  // 5.
  unsigned& m_nextDE;
};

class HwIgesAITEPAInfo {
 public:
  HwStdVector<unsigned> m_associativities;
  HwStdVector<unsigned> m_properties;
  // Neither comparison looks at the lists: any two infos count as equal and none is less. Do not
  // use them to find a changed or a particular info.
  bool operator==(const HwIgesAITEPAInfo&) const { return true; }
  bool operator<(const HwIgesAITEPAInfo&) const { return false; }
  // Returns the first status that is not kHwOk, with the associativities asked before the
  // properties.
  long IsOkay() const {
    long s = m_associativities.IsOkay();
    return s != kHwOk ? s : m_properties.IsOkay();
  }
};

class HwIgesAITEPAHandler {
 public:
  // The iterator must already stand behind the entity's own parameters. There IGES allows two
  // optional lists, each led by its count: 2,15,17,1,21 means associativities at DE 15 and 17 and
  // a property at DE 21.
  long ScanParameterData(unsigned de, HwFFDIterator& iterator);
  const HwStdMap<unsigned, HwIgesAITEPAInfo>& Map() const { return m_map; }

 private:
  HwStdMap<unsigned, HwIgesAITEPAInfo> m_map;
};

class HwIgesEffectiveDirectoryCalculator {
 public:
  explicit HwIgesEffectiveDirectoryCalculator(const HwIgesFile& file) : m_file(file) {}
  long Calculate(const HwGTIgesIdentifier& identifier, HwIgesDirectoryEntry& entry) const;

 private:
  const HwIgesFile& m_file;
};

// Fills a list because a negative level in a directory entry points to a property that can name
// several levels.
long HwIgesLookupLevel(const HwIgesFile& file, int level, HwStdVector<int>& levels);
long HwIgesLookupColorDefinition(const HwIgesFile& file, int de, HwStdString& name, double& red, double& green,
                                 double& blue);

class HwIgesGroupIndex {
 public:
  HwIgesGroupIndex() = default;
  ~HwIgesGroupIndex();
  // The index holds its vectors by pointer, so a memberwise copy would share them with the source.
  HwIgesGroupIndex(const HwIgesGroupIndex&) = delete;
  HwIgesGroupIndex& operator=(const HwIgesGroupIndex&) = delete;

  // Call before FindGroups; a newly constructed index is empty.
  long CreateIndex(const HwIgesFile& file);
  long FindGroups(const HwGTIgesIdentifier& identifier, HwStdVector<unsigned>& groups) const;

 private:
  HwStdMap<unsigned, HwStdVector<unsigned>*> m_groups;
};
