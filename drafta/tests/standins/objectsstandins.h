// TEST-ONLY: what the stand-ins of objects_standins.cpp were asked.
#pragma once

struct RecordStandIn {
  int value;        // the int each record stores
  int live = 0;     // records alive now
  int stored = 0;   // Serialize calls that stored
  int loaded = 0;   // Serialize calls that loaded
  int lastRead = 0; // the value the last load read
  // Store and read the form the program itself gives an empty collection (version 1, no entry)
  // in place of the one int, for files shared with the real program (its end-to-end test).
  bool programForm = false;
};

RecordStandIn& ColorsAndParamsStandIn();
