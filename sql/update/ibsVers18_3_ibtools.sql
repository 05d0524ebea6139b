/* Deletes the raw file a blob row refers to (module ibtools). */

DECLARE EXTERNAL FUNCTION IB_DELRAWFILE
  BLOB
  RETURNS INTEGER BY VALUE
  ENTRY_POINT 'IBDeleteRawFileBlob' MODULE_NAME 'ibtools';
