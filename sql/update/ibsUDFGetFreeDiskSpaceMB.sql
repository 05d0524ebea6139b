/* Free disk space in megabytes where a path lies (module ibtools). */

DECLARE EXTERNAL FUNCTION GETFREEDISKSPACEMB
  CSTRING(255)
  RETURNS INTEGER BY VALUE
  ENTRY_POINT 'IBGetFreeDiskSpaceMB' MODULE_NAME 'ibtools';

/* The program's account asks for it (Firebird 3 checks the right to run an
   external function). */
GRANT EXECUTE ON FUNCTION GETFREEDISKSPACEMB TO USER EKG;
