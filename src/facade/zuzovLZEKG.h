#pragma once
// The channel rule of the Holter analysis defaults.

// A two-channel recording has no channel 3: an analysis channel 3 moves
// beside the reference, then a reference channel 3 beside the analysis;
// where that is not possible the channels become 1 and 2. Other channel
// counts keep both.
void LZEKGKanalRegel(int nKanalAnzahl, int& nAnalyseKanal, int& nReferenzKanal);
