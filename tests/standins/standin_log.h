// Stand-ins for outside libraries write what they were asked into the file named by VELTRIX_STANDIN_LOG.
#pragma once

void AppendStandinLog(const char* line);
// An integer setting of the stand-in from the environment, or the fallback.
int StandinSetting(const char* name, int fallback);
