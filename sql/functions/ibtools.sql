/* The server-side functions of the module ibtools (built from sql/udf into the
   folder that firebird.conf allows with "UdfAccess = Restrict <folder>").

   IB_DELRAWFILE(blob): deletes the raw file a raw-file reference record names,
   a bare file name inside the raw-data folder (ORVANO_RAWDATA_DIR, or
   "RawDataDir = <folder>" in <Firebird root>/ibtools.conf). Returns 1 deleted,
   0 nothing to delete, -1 refused name, -2 no raw-data folder, -3 failed.
   GETFREEDISKSPACEMB(path): free megabytes where the path lies, -1 on error. */

DECLARE EXTERNAL FUNCTION IB_DELRAWFILE
  BLOB
  RETURNS INTEGER BY VALUE
  ENTRY_POINT 'IBDeleteRawFileBlob' MODULE_NAME 'ibtools';

DECLARE EXTERNAL FUNCTION GETFREEDISKSPACEMB
  CSTRING(255)
  RETURNS INTEGER BY VALUE
  ENTRY_POINT 'IBGetFreeDiskSpaceMB' MODULE_NAME 'ibtools';

COMMIT;
