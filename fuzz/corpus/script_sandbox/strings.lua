local t = {}
for w in ("a b c"):gmatch("%a+") do t[#t + 1] = w:upper() end
print(table.concat(t, ","), utf8.char(233), os.date("%Y"))
