# A range's end is read from git, its tsconfig's base too: the work tree's
# base, edited since, says nothing of the commit.
git init -q -b main
printf '{ "compilerOptions": { "skipLibCheck": false } }\n' >base.json
printf '{\n  "extends": "./base.json"\n}\n' >tsconfig.json
git add -A
git commit -q -m base
printf '{ "compilerOptions": { "skipLibCheck": true } }\n' >base.json
printf '{\n  "extends": "./base.json",\n  "compilerOptions": {}\n}\n' >tsconfig.json
git commit -q -a -m change
printf '{ "compilerOptions": { "skipLibCheck": false } }\n' >base.json
