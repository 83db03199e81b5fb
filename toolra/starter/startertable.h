// The starter tool table (toolra/starter/tools.txt): the tools a new installation's database
// holds, read into tool records and written as ToolDataBase.dbt by the database's own writer.
#pragma once
#include <string>
#include <vector>

#include "bdotool.h"

class BdOBaseOutil;

struct StarterTool {
  std::string group;  // UTF-8
  std::string name;   // UTF-8
  BdOTool tool;       // record in metres, radians, metres a minute, rpm; its index from 1 in table order
};

// Reads the table's text. On a fault, false with `error` naming the line and the field; `tools`
// then holds the lines read before it.
bool ReadStarterTable(const std::string& text, std::vector<StarterTool>& tools, std::string& error);

// The database of the tools: one group per table group, in the table's order, each tool in it.
void BuildStarterDatabase(const std::vector<StarterTool>& tools, BdOBaseOutil& base);
