#pragma once

// The moment this program was built, "yyyy-MM-dd HH:mm:ss", stamped on every build.
const char *BuildStampDate();
