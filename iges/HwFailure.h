// Failure reports of the library's sources: a status other than success is handed to the
// library's message hook with the source's unit name and line, and returned to the caller.
#pragma once

#include "Iges/HwStdMap.h"

inline long HwReportFailure(long status, const char* unit, unsigned line)
{
    iwos_ErrorMessage(status, unit, static_cast<unsigned long>(line), nullptr);
    return status;
}

// Returns from the calling function with the status of expr unless it is success (1000).
#define HW_TRY_IN(unit, expr)                                                                                          \
    do {                                                                                                               \
        long hw_status_ = (expr);                                                                                      \
        if (hw_status_ != 1000)                                                                                        \
            return HwReportFailure(hw_status_, unit, __LINE__);                                                        \
    } while (0)
