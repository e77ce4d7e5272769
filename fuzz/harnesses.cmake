# Every fuzz harness, fuzz/NAME.cpp, with the libraries it exercises. The file
# that includes this one defines vq_fuzz_harness(NAME LIBS...): fuzz/ builds
# libFuzzer targets of them, fuzz/replay/ the programs CTest replays corpora with.
vq_fuzz_harness(fuzz_setup_file vq_settings)
vq_fuzz_harness(fuzz_msg_table vq_language)
vq_fuzz_harness(fuzz_captions vq_language)
vq_fuzz_harness(fuzz_command_list vq_link)
vq_fuzz_harness(fuzz_block vq_link)
vq_fuzz_harness(fuzz_scale_label vq_link)
vq_fuzz_harness(fuzz_number_pattern vq_link)
vq_fuzz_harness(fuzz_trace vq_acquisition)
vq_fuzz_harness(fuzz_line_stream vq_platform)
vq_fuzz_harness(fuzz_reply_lines vq_link)
vq_fuzz_harness(fuzz_saved_waveform vq_files)
vq_fuzz_harness(fuzz_pcx vq_platform)
vq_fuzz_harness(fuzz_telnet_codec vq_platform)
