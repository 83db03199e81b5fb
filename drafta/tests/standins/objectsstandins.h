// TEST-ONLY: what the stand-ins of objects_standins.cpp were asked.
#pragma once

struct RecordStandIn {
  int value;        // the int each record stores
  int live = 0;     // records alive now
  int stored = 0;   // Serialize calls that stored
  int loaded = 0;   // Serialize calls that loaded
  int lastRead = 0; // the value the last load read
};

RecordStandIn& ColorsAndParamsStandIn();
