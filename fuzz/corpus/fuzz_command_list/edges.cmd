'comment
1,Group,,g
2,:A,h,0,1,1,x,d
3,:B
4,:C,,,,,
5,:D,h,1e400,2,1,big