# Tests of the lossless text file reading and writing.
zapiskor_add_test(tst_textcodec LIBS zapiskor_core GUILESS)
zapiskor_add_test(tst_textfile LIBS zapiskor_core GUILESS)
