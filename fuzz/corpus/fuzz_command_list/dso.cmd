'VQ-410 command list of the command console.
'Fields: number,command,syntax hint,minimum,maximum,integer only (1),description
'A command not beginning with a colon heads a group; the commands after it are its children.
'A parameter outside minimum and maximum is refused; with both fields empty it is sent as typed.
'Descriptions hold no commas: the text after the last comma is the description.
1,Acquisition,,,,,Running and stopping the acquisition; its mode and record
2,:Run,:Run,,,,Starts acquiring
3,:Stop,:Stop,,,,Stops acquiring; the last record is kept until :Run
4,:ACQ1:POIN,:ACQ1:POIN,,,,Asks for the waveform block of channel 1 (1014 bytes); the console does not show it
5,:ACQ2:POIN,:ACQ2:POIN,,,,Asks for the waveform block of channel 2 (1014 bytes); the console does not show it
6,:ACQ:MOD,:ACQ:MOD n    n = 0,0,0,1,Sets the acquisition mode: 0 Sample
7,:ACQ:MOD?,:ACQ:MOD?,,,,Asks for the acquisition mode
8,:ACQ:AVER,:ACQ:AVER n    n = 0 to 6,0,6,1,Sets the number of averages: 0 = 2; 1 = 4; 2 = 8; 3 = 16; 4 = 32; 5 = 64; 6 = 128
9,:ACQ:AVER?,:ACQ:AVER?,,,,Asks for the number of averages
10,:ACQ:LEN,:ACQ:LEN n    n = 0,0,0,1,Sets the record length: 0 = 500 points
11,:ACQ:LEN?,:ACQ:LEN?,,,,Asks for the record length
12,Channel 1,,,,,Volts/div; offset and input settings of channel 1
13,:CHAN1:SCAL,:CHAN1:SCAL v    v = 2E-3 to 5 volts/div,2E-3,5,0,Sets the volts/div of channel 1: 2E-3; 5E-3; 1E-2 ... 2; 5
14,:CHAN1:SCAL?,:CHAN1:SCAL?,,,,Asks for the volts/div of channel 1 as its label (such as 500.0 mV)
15,:CHAN1:OFFS,:CHAN1:OFFS v    v = -20 to 20 volts,-20,20,0,Sets the offset of channel 1 in volts
16,:CHAN1:OFFS?,:CHAN1:OFFS?,,,,Asks for the offset of channel 1 (such as -1.50 V)
17,:CHAN1:DISP,:CHAN1:DISP n    n = 0 or 1,0,1,1,Sets the display of channel 1: 0 off; 1 on
18,:CHAN1:DISP?,:CHAN1:DISP?,,,,Asks for the display of channel 1
19,:CHAN1:INV,:CHAN1:INV n    n = 0 or 1,0,1,1,Sets the inversion of channel 1: 0 off; 1 on
20,:CHAN1:INV?,:CHAN1:INV?,,,,Asks for the inversion of channel 1
21,:CHAN1:BWL,:CHAN1:BWL n    n = 0 or 1,0,1,1,Sets the bandwidth limit of channel 1: 0 off; 1 on
22,:CHAN1:BWL?,:CHAN1:BWL?,,,,Asks for the bandwidth limit of channel 1
23,:CHAN1:COUP,:CHAN1:COUP n    n = 0 to 2,0,2,1,Sets the input coupling of channel 1: 0 AC; 1 DC; 2 GND
24,:CHAN1:COUP?,:CHAN1:COUP?,,,,Asks for the input coupling of channel 1
25,:CHAN1:PROB,:CHAN1:PROB n    n = 0 to 2,0,2,1,Sets the probe attenuation of channel 1: 0 x1; 1 x10; 2 x100
26,:CHAN1:PROB?,:CHAN1:PROB?,,,,Asks for the probe attenuation of channel 1
27,:CHAN1:MATH,:CHAN1:MATH n    n = 0 to 2,0,2,1,Sets the math trace: 0 off; 1 channel 1 + channel 2; 2 channel 1 - channel 2
28,Channel 2,,,,,Volts/div; offset and input settings of channel 2
29,:CHAN2:SCAL,:CHAN2:SCAL v    v = 2E-3 to 5 volts/div,2E-3,5,0,Sets the volts/div of channel 2: 2E-3; 5E-3; 1E-2 ... 2; 5
30,:CHAN2:SCAL?,:CHAN2:SCAL?,,,,Asks for the volts/div of channel 2 as its label (such as 500.0 mV)
31,:CHAN2:OFFS,:CHAN2:OFFS v    v = -20 to 20 volts,-20,20,0,Sets the offset of channel 2 in volts
32,:CHAN2:OFFS?,:CHAN2:OFFS?,,,,Asks for the offset of channel 2 (such as -1.50 V)
33,:CHAN2:DISP,:CHAN2:DISP n    n = 0 or 1,0,1,1,Sets the display of channel 2: 0 off; 1 on
34,:CHAN2:DISP?,:CHAN2:DISP?,,,,Asks for the display of channel 2
35,:CHAN2:INV,:CHAN2:INV n    n = 0 or 1,0,1,1,Sets the inversion of channel 2: 0 off; 1 on
36,:CHAN2:INV?,:CHAN2:INV?,,,,Asks for the inversion of channel 2
37,:CHAN2:BWL,:CHAN2:BWL n    n = 0 or 1,0,1,1,Sets the bandwidth limit of channel 2: 0 off; 1 on
38,:CHAN2:BWL?,:CHAN2:BWL?,,,,Asks for the bandwidth limit of channel 2
39,:CHAN2:COUP,:CHAN2:COUP n    n = 0 to 2,0,2,1,Sets the input coupling of channel 2: 0 AC; 1 DC; 2 GND
40,:CHAN2:COUP?,:CHAN2:COUP?,,,,Asks for the input coupling of channel 2
41,:CHAN2:PROB,:CHAN2:PROB n    n = 0 to 2,0,2,1,Sets the probe attenuation of channel 2: 0 x1; 1 x10; 2 x100
42,:CHAN2:PROB?,:CHAN2:PROB?,,,,Asks for the probe attenuation of channel 2
43,:CHAN2:MATH,:CHAN2:MATH n    n = 2,2,2,1,Sets the math trace to channel 2 - channel 1 (:CHAN1:MATH 0 switches it off)
44,Timebase,,,,,Time per division and horizontal delay
45,:TIM:SCAL,:TIM:SCAL v    v = 2E-9 to 5 s/div,2E-9,5,0,Sets the time/div: 2E-9; 5E-9; 1E-8 ... 2; 5
46,:TIM:SCAL?,:TIM:SCAL?,,,,Asks for the time/div as its label (such as 500.0 us)
47,:TIM:DEL,:TIM:DEL v    v = -25 to 25 seconds,-25,25,0,Sets the horizontal delay in seconds
48,Trigger,,,,,Trigger level and settings; the advanced (delayed) trigger
49,:TRIG:LEV,:TRIG:LEV v    v = -12 to 12 volts,-12,12,0,Sets the trigger level in volts
50,:TRIG:SOUR,:TRIG:SOUR n    n = 0 to 3,0,3,1,Sets the trigger source: 0 channel 1; 1 channel 2; 2 EXT; 3 Line
51,:TRIG:SOUR?,:TRIG:SOUR?,,,,Asks for the trigger source
52,:TRIG:MOD,:TRIG:MOD n    n = 0 to 3,0,3,1,Sets the trigger mode: 0 Auto Level; 1 Auto; 2 Normal; 3 Single
53,:TRIG:MOD?,:TRIG:MOD?,,,,Asks for the trigger mode
54,:TRIG:SLOP,:TRIG:SLOP n    n = 0 or 1,0,1,1,Sets the trigger slope: 0 +; 1 -
55,:TRIG:SLOP?,:TRIG:SLOP?,,,,Asks for the trigger slope
56,:TRIG:COUP,:TRIG:COUP n    n = 0 or 1,0,1,1,Sets the trigger coupling: 0 AC; 1 DC
57,:TRIG:COUP?,:TRIG:COUP?,,,,Asks for the trigger coupling
58,:TRIG:REJ,:TRIG:REJ n    n = 0 to 2,0,2,1,Sets the frequency reject: 0 off; 1 LF; 2 HF
59,:TRIG:REJ?,:TRIG:REJ?,,,,Asks for the frequency reject
60,:TRIG:NREJ,:TRIG:NREJ n    n = 0 or 1,0,1,1,Sets the noise reject: 0 off; 1 on
61,:TRIG:NREJ?,:TRIG:NREJ?,,,,Asks for the noise reject
62,:TRIG:ADV:MOD,:TRIG:ADV:MOD n    n = 0 to 2,0,2,1,Sets the advanced trigger mode: 0 TTL; 1 ECL; 2 USR
63,:TRIG:ADV:MOD?,:TRIG:ADV:MOD?,,,,Asks for the advanced trigger mode
64,:TRIG:ADV:TYP,:TRIG:ADV:TYP n    n = 0 or 1,0,1,1,Sets the advanced trigger type: 0 Time; 1 Event
65,:TRIG:ADV:TYP?,:TRIG:ADV:TYP?,,,,Asks for the advanced trigger type
66,:TRIG:ADV:EVEN,:TRIG:ADV:EVEN text,,,,Sets the advanced trigger event; the text is sent as typed
67,:TRIG:ADV:EVEN?,:TRIG:ADV:EVEN?,,,,Asks for the advanced trigger event
68,:TRIG:ADV:LEV,:TRIG:ADV:LEV text,,,,Sets the advanced trigger level; the text is sent as typed
69,:TRIG:ADV:LEV?,:TRIG:ADV:LEV?,,,,Asks for the advanced trigger level
70,:TRIG:ADV:DEL,:TRIG:ADV:DEL text,,,,Sets the advanced trigger delay; the text is sent as typed
71,:TRIG:ADV:DEL?,:TRIG:ADV:DEL?,,,,Asks for the advanced trigger delay
72,Display,,,,,Screen brightness and waveform drawing; autoset
73,:DISP:BRIG:DATA,:DISP:BRIG:DATA n    n = 25 to 100,25,100,1,Sets the waveform brightness in percent
74,:DISP:BRIG:DATA?,:DISP:BRIG:DATA?,,,,Asks for the waveform brightness
75,:DISP:BRIG:GRAT,:DISP:BRIG:GRAT n    n = 25 to 100,25,100,1,Sets the graticule brightness in percent
76,:DISP:BRIG:GRAT?,:DISP:BRIG:GRAT?,,,,Asks for the graticule brightness
77,:DISP:BRIG:WAV,:DISP:BRIG:WAV n    n = 0 or 1,0,1,1,Sets the waveform drawing: 0 vector; 1 dot
78,:DISP:BRIG:WAV?,:DISP:BRIG:WAV?,,,,Asks for the waveform drawing
79,:AUT,:AUT,,,,Autoset: the instrument sets itself up for the signal and is busy for a moment
80,Measurements,,,,,Automatic measurements of the source channel
81,:MEAS:SOUR,:MEAS:SOUR n    n = 1 or 2,1,2,1,Sets the channel the measurements are taken on
82,:MEAS:VPP?,:MEAS:VPP?,,,,Measures the peak-to-peak voltage
83,:MEAS:VAMP?,:MEAS:VAMP?,,,,Measures the amplitude
84,:MEAS:VAV?,:MEAS:VAV?,,,,Measures the average voltage
85,:MEAS:VRMS?,:MEAS:VRMS?,,,,Measures the RMS voltage
86,:MEAS:VHI?,:MEAS:VHI?,,,,Measures the high level
87,:MEAS:VLO?,:MEAS:VLO?,,,,Measures the low level
88,:MEAS:VMAX?,:MEAS:VMAX?,,,,Measures the maximum voltage
89,:MEAS:VMIN?,:MEAS:VMIN?,,,,Measures the minimum voltage
90,:MEAS:FREQ?,:MEAS:FREQ?,,,,Measures the frequency
91,:MEAS:PER?,:MEAS:PER?,,,,Measures the period
92,:MEAS:RIS?,:MEAS:RIS?,,,,Measures the rise time
93,:MEAS:FALL?,:MEAS:FALL?,,,,Measures the fall time
94,:MEAS:PWID?,:MEAS:PWID?,,,,Measures the positive pulse width
95,:MEAS:NWID?,:MEAS:NWID?,,,,Measures the negative pulse width
96,:MEAS:PDUT?,:MEAS:PDUT?,,,,Measures the positive duty cycle
97,System,,,,,Remote and local operation
98,:SYST:UNL,:SYST:UNL,,,,Hands the front panel back to the instrument
99,*IDN?,*IDN?,,,,Asks the instrument for its identification
