#pragma once
// libcurl's process-wide start, done once before the first handle of any thread.
void InitCurlOnce();
