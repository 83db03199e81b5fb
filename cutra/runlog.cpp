// Post-processing messages and the run log.
#include "runlog.h"

#include <cstdio>
#include <string>

#include "cutramodule.h"
#include "job.h"

char* CutraGetFormatMessage(int id) {
  // One buffer for the module: the text stays valid until the next call.
  static char buffer[1024];
  if (id < 0 || id >= kCutraMessageCount) {
    std::snprintf(buffer, sizeof buffer, "Illegal message id <%d> for post processing", id);
    return buffer;
  }
  const std::string text = CutraString(static_cast<unsigned>(kCutraMessageFirst + id));
  if (text.empty())
    std::snprintf(buffer, sizeof buffer, "Post processing message [%d]", id);
  else
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
  return buffer;
}

int CutraMsg(Job* job, const char* text) {
  if (job) job->AddMsg(text);
  return 1;
}

int CutraErr(Job* job, const char* text) {
  if (job) job->AddErr(text);
  return 1;
}
