/* Free disk space in megabytes where a path lies (module ibtools). */

DECLARE EXTERNAL FUNCTION GETFREEDISKSPACEMB
  CSTRING(255)
  RETURNS INTEGER BY VALUE
  ENTRY_POINT 'IBGetFreeDiskSpaceMB' MODULE_NAME 'ibtools';
