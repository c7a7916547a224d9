#pragma once

// When this program was built, "yyyy-MM-dd HH:mm:ss": SOURCE_DATE_EPOCH in UTC when the
// build set it, else the local time of the first configure of the day (BuildStamp.cmake).
const char *BuildStampDate();
