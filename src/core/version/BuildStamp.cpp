/*
 * Returns the build date macro from the generated BuildStampDate header.
 */
#include "version/BuildStamp.h"

#include "BuildStampDate.h"

const char *BuildStampDate()
{
    return VANDREL_BUILD_DATE;
}
